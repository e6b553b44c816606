// Pictures decoded ahead on worker threads: whatever state a decoding is in when its picture is
// drawn, the frame, the log and the memory held are those of decoding it in the frame.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "DrawingFixture.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/PictureFile.h"
#include "runtime/widgets/GroupFader.h"
#include "tests/common/HostileFiles.h"
#include "tests/common/JpegBytes.h"

namespace {

using namespace sdl::test;
using sdl::Rgba;

// The pixels of a decoded surface, as LoadPng gives those of the file.
sdl::PixelImage PixelsOf(SDL_Surface* surface)
{
    sdl::PixelImage image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return image;
    image.width = rgba->w;
    image.height = rgba->h;
    for (int row = 0; row < rgba->h; ++row) {
        const auto* line = reinterpret_cast<const Rgba*>(static_cast<const unsigned char*>(rgba->pixels) + row * rgba->pitch);
        image.pixels.insert(image.pixels.end(), line, line + rgba->w);
    }
    SDL_FreeSurface(rgba);
    return image;
}

// A different pattern of blocks for each index, so that one picture's pixels never pass for
// another's, nor a picture's for itself turned or shifted.
sdl::PixelImage Pattern(int index, int width = 1200, int height = 1000)
{
    return Filled(width, height, [index](int column, int row) {
        return Rgba{uint8_t(index * 40), uint8_t(row / 50 * 12), uint8_t(column / 50 * 10), 255};
    });
}

class PictureDecodingTest : public DrawingTest {
protected:
    std::vector<std::shared_ptr<const rt::Image>> WritePatterns(int count, int width = 1200, int height = 1000)
    {
        std::vector<std::shared_ptr<const rt::Image>> pictures;
        for (int index = 0; index < count; ++index)
            pictures.push_back(WritePicture(("Pattern" + std::to_string(index)).c_str(), Pattern(index, width, height)));
        return pictures;
    }
    // Another picture of the same file, which only the caller holds.
    static std::shared_ptr<const rt::Image> Copy(const rt::Image& image)
    {
        return std::make_shared<const rt::Image>(rt::Image{image.name, image.file, image.width, image.height, nullptr, image.opaque});
    }
    void ExpectPixelsOfFile(const sdl::DecodedPicture& decoded, const rt::Image& image)
    {
        ASSERT_TRUE(decoded.surface) << image.name << ": " << decoded.problem;
        auto file = sdl::LoadPng(image.file);
        ASSERT_TRUE(file) << file.ErrorMessage();
        sdl::PixelImage pixels = PixelsOf(decoded.surface.get());
        EXPECT_EQ(pixels.width, file.Value().width) << image.name;
        EXPECT_TRUE(pixels.pixels == file.Value().pixels) << image.name << " came out with other pixels";
    }
    // A front end that decodes ahead, in place of the fixture's.
    void DecodeAheadFromNowOn()
    {
        scene.reset();
        frontend.reset();
        auto created = sdl::Frontend::Create({.headless = true, .offscreenRendering = true, .decodePicturesAhead = true}, log);
        ASSERT_TRUE(created) << created.ErrorMessage();
        frontend = std::move(created.Value());
        scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = &frontend->Measurer()});
    }
};

// Taken at once, a picture may still wait in the queue or be half inflated on a worker; taken
// after the workers are done it is waiting whole; one never asked for is decoded by a worker
// while the taker waits.
TEST_F(PictureDecodingTest, APictureTakenInAnyStateOfItsDecodingHasThePixelsOfItsFile)
{
    auto pictures = WritePatterns(6, 600, 500);
    struct Case {
        const char* name;
        bool askAhead;
        bool waitForWorkers;
    };
    for (const Case& situation : {Case{"taken at once", true, false}, Case{"taken once decoded", true, true},
                                  Case{"never asked for", false, false}}) {
        SCOPED_TRACE(situation.name);
        sdl::PictureDecoder decoder(2);
        if (situation.askAhead)
            for (const auto& picture : pictures) {
                decoder.Ahead(picture);
                decoder.Ahead(picture);   // twice is once
            }
        if (situation.waitForWorkers)
            decoder.WaitUntilIdle();
        // Last asked first, so that some are taken before a worker reached them.
        for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture)
            ExpectPixelsOfFile(decoder.Take(**picture), **picture);
        EXPECT_EQ(decoder.WaitingBytes(), 0u);
        // Each decoding is handed out once: taken again, the file is read again.
        ExpectPixelsOfFile(decoder.Take(*pictures.front()), *pictures.front());
    }
}

// The thread that takes is the one that draws the frames: whatever state a picture is in, the
// decoding runs on a worker, the taker only waits for it.
TEST_F(PictureDecodingTest, TheTakerNeverDecodesItself)
{
    auto pictures = WritePatterns(6, 600, 500);
    std::mutex lock;
    std::vector<std::thread::id> decodedOn;
    auto watched = [&](const std::filesystem::path& file) {
        {
            std::lock_guard held(lock);
            decodedOn.push_back(std::this_thread::get_id());
        }
        return sdl::DecodePictureFile(file);
    };
    for (int workers : {1, 2}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        decodedOn.clear();
        sdl::PictureDecoder decoder(workers, watched);
        // Decoded ahead and waiting, asked and perhaps not started, and never asked.
        decoder.Ahead(pictures[0]);
        decoder.WaitUntilIdle();
        for (size_t index = 1; index < 4; ++index)
            decoder.Ahead(pictures[index]);
        for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture)
            ExpectPixelsOfFile(decoder.Take(**picture), **picture);
        ExpectPixelsOfFile(decoder.Take(*pictures[0]), *pictures[0]);   // taken again
        std::lock_guard held(lock);
        EXPECT_EQ(decodedOn.size(), pictures.size() + 1);
        for (std::thread::id thread : decodedOn)
            EXPECT_NE(thread, std::this_thread::get_id()) << "the taker decoded a picture itself";
    }
}

TEST_F(PictureDecodingTest, TheFrameDrawnFromPicturesDecodedAheadIsTheFrameDecodedInTheFrame)
{
    auto pictures = WritePatterns(4);
    auto layout = [&pictures](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = AddScreenCanvas(root);
        for (int index = 0; index < 4; ++index)
            AddPicture(canvas, {480.0f + 960.0f * float(index % 2), 270.0f + 540.0f * float(index / 2)}, {960, 540},
                       rt::Colour::White())
                .picture = pictures[size_t(index)];
        // A hidden screen's picture is decoded too, after the shown ones.
        rt::Picture& hidden = AddPicture(canvas, {960, 540}, {1920, 1080}, rt::Colour::White());
        hidden.picture = pictures[0];
        hidden.Object().Hide();
    };
    sdl::PixelImage inTheFrame = Draw(layout);

    DecodeAheadFromNowOn();
    scene->Load(layout);
    frontend->DecodeAhead(*scene);
    sdl::PixelImage ahead = DrawAgain();
    ASSERT_EQ(ahead.width, inTheFrame.width);
    EXPECT_TRUE(ahead.pixels == inTheFrame.pixels);
    // Each quarter shows its picture, whose middle block has its index in red.
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(PixelAtScreenPoint(ahead, 480 + 960 * (index % 2), 270 + 540 * (index / 2)).r, index * 40) << index;
}

// What the next frame draws is decoded first, and past the bound on what waits: a picture counted
// there that the frame does not draw (a screen faded out, a picture switched off) would hold its
// pixels from before the first frame and be decoded ahead of one the frame waits for. The pictures
// counted as drawn are exactly those the frame draws.
struct DrawnCase {
    std::string name;
    std::function<void(rt::Picture& picture)> arrange;   // on a white picture over the whole screen
    bool drawn;
    friend std::ostream& operator<<(std::ostream& out, const DrawnCase& row) { return out << '"' << row.name << '"'; }
};

class PictureToDecode : public PictureDecodingTest, public testing::WithParamInterface<DrawnCase> {};

TEST_P(PictureToDecode, CountsAsDrawnExactlyWhenTheFrameDrawsIt)
{
    auto picture = WritePicture("White", Filled(64, 64, [](int, int) { return Rgba{255, 255, 255, 255}; }));
    sdl::PixelImage frame = Draw([&](rt::ScreenObject& root) {
        rt::ScreenObject& screen = AddRect(AddScreenCanvas(root), {960, 540}, {1920, 1080}, "Screen");
        rt::Picture& white = AddPicture(screen, {0, 0}, {1920, 1080}, rt::Colour::White());
        white.picture = picture;
        GetParam().arrange(white);
    });
    EXPECT_EQ(!LooksLike(PixelAtScreenPoint(frame, 960, 540), kBlack), GetParam().drawn) << "what the frame drew";

    // Asked as before the first frame, when nothing has a texture yet.
    scene.reset();
    scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = &frontend->Measurer()});
    scene->Load([&](rt::ScreenObject& root) {
        rt::ScreenObject& screen = AddRect(AddScreenCanvas(root), {960, 540}, {1920, 1080}, "Screen");
        rt::Picture& white = AddPicture(screen, {0, 0}, {1920, 1080}, rt::Colour::White());
        white.picture = Copy(*picture);
        GetParam().arrange(white);
    });
    sdl::ScenePictures pictures = frontend->PicturesToDecode(*scene);
    EXPECT_EQ(pictures.shown.size(), GetParam().drawn ? 1u : 0u);
    EXPECT_TRUE(pictures.covered.empty());
    EXPECT_EQ(pictures.hidden.size(), GetParam().drawn ? 0u : 1u);
}

rt::ScreenObject& ScreenOf(rt::Picture& picture)
{
    return *picture.Object().Parent();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureToDecode,
    testing::Values(
        DrawnCase{"Shown", [](rt::Picture&) {}, true},
        DrawnCase{"UnderAHalfFadedScreen", [](rt::Picture& picture) { ScreenOf(picture).Add<rt::GroupFader>().alpha = 0.5f; }, true},
        DrawnCase{"Hidden", [](rt::Picture& picture) { picture.Object().Hide(); }, false},
        DrawnCase{"OnAHiddenScreen", [](rt::Picture& picture) { ScreenOf(picture).Hide(); }, false},
        DrawnCase{"UnderAScreenFadedOut", [](rt::Picture& picture) { ScreenOf(picture).Add<rt::GroupFader>().alpha = 0; }, false},
        DrawnCase{"FadedOutItself", [](rt::Picture& picture) { picture.Object().Add<rt::GroupFader>().alpha = 0; }, false},
        DrawnCase{"WithItsRendererOff", [](rt::Picture& picture) { picture.rendererEnabled = false; }, false},
        DrawnCase{"OfAClearColour", [](rt::Picture& picture) { picture.colour = {1, 1, 1, 0}; }, false}),
    [](const auto& row) { return row.param.name; });

// A JPEG is opaque: drawn whole and unfaded over the whole screen (the title's background over
// the world's table) it hides everything drawn before it, which is then neither drawn nor
// decoded for the frame. Where anything of what lies below could show, it is drawn.
struct CoverCase {
    std::string name;
    // The white picture and the cover over it, both over the whole screen.
    std::function<void(rt::Picture& white, rt::Picture& cover)> arrange;
    bool coverIsJpeg;
    bool culled;       // the white one is left out of the frame and of what is decoded first
    bool whiteShows;   // at the probe
    rt::Vec2 probe;
    friend std::ostream& operator<<(std::ostream& out, const CoverCase& row) { return out << '"' << row.name << '"'; }
};

class PictureCover : public PictureDecodingTest, public testing::WithParamInterface<CoverCase> {
protected:
    void Arrange(rt::ScreenObject& root, const std::shared_ptr<const rt::Image>& white, const std::shared_ptr<const rt::Image>& cover)
    {
        rt::ScreenObject& screen = AddRect(AddScreenCanvas(root), {960, 540}, {1920, 1080}, "Screen");
        // Placed from the middle of the screen that holds them.
        rt::Picture& below = AddPicture(screen, {0, 0}, {1920, 1080}, rt::Colour::White());
        below.picture = white;
        rt::Picture& covering = AddPicture(screen, {0, 0}, {1920, 1080}, rt::Colour::White());
        covering.picture = cover;
        GetParam().arrange(below, covering);
    }
};

TEST_P(PictureCover, HidesWhatIsDrawnBeforeItOnlyWhereNothingOfItCouldShow)
{
    auto white = WritePicture("White", Filled(64, 64, [](int, int) { return Rgba{255, 255, 255, 255}; }));
    std::shared_ptr<const rt::Image> cover;
    if (GetParam().coverIsJpeg) {
        test_support::WriteBytes(folder.Path() / "Cover.jpg", test_support::BandedJpeg(64, 64));
        cover = resources.LoadPicture("Cover");
    } else {
        cover = WritePicture("Cover", Filled(64, 64, [](int, int) { return Rgba{20, 20, 128, 255}; }));
    }
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->opaque, GetParam().coverIsJpeg);

    // Asked as before the first frame, when nothing has a texture yet.
    scene->Load([&](rt::ScreenObject& root) { Arrange(root, Copy(*white), Copy(*cover)); });
    sdl::ScenePictures pictures = frontend->PicturesToDecode(*scene);
    auto listedFirst = [&pictures](const std::string& name) {
        return std::any_of(pictures.shown.begin(), pictures.shown.end(), [&name](const auto& image) { return image->name == name; });
    };
    EXPECT_EQ(listedFirst("White"), !GetParam().culled);
    // Decoded right after what the frame draws: the cover may go at any time.
    EXPECT_EQ(pictures.covered.size(), GetParam().culled ? 1u : 0u);
    EXPECT_EQ(pictures.shown.size() + pictures.covered.size() + pictures.hidden.size(), 2u);

    scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = &frontend->Measurer()});
    sdl::PixelImage frame = Draw([&](rt::ScreenObject& root) { Arrange(root, white, cover); });
    const Rgba seen = PixelAtScreenPoint(frame, int(GetParam().probe.x), int(GetParam().probe.y));
    EXPECT_EQ(seen.r > 64, GetParam().whiteShows) << "the white at the probe";
    // Drawn again, with every texture made, the frame is the same.
    EXPECT_TRUE(DrawAgain().pixels == frame.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureCover,
    testing::Values(
        CoverCase{"AJpegOverTheWholeScreen", [](rt::Picture&, rt::Picture&) {}, true, true, false, {960, 540}},
        CoverCase{"AJpegHalfFaded", [](rt::Picture&, rt::Picture& cover) { cover.Object().Add<rt::GroupFader>().alpha = 0.5f; },
                  true, false, true, {960, 540}},
        CoverCase{"AJpegHalfClear", [](rt::Picture&, rt::Picture& cover) { cover.colour = {1, 1, 1, 0.5f}; }, true, false, true,
                  {960, 540}},
        CoverCase{"AJpegLeavingAMargin", [](rt::Picture&, rt::Picture& cover) { cover.Object().SetRect({1900, 1080}); }, true,
                  false, true, {4, 540}},
        CoverCase{"AJpegKeptInProportion", [](rt::Picture&, rt::Picture& cover) { cover.preserveAspect = true; }, true, false,
                  true, {100, 540}},
        CoverCase{"AJpegDrawnFirst", [](rt::Picture& white, rt::Picture& cover) { std::swap(white.picture, cover.picture); },
                  true, false, true, {960, 540}},
        // A PNG may have clear pixels anywhere; this one has none, but the game does not look.
        CoverCase{"AnOpaquePng", [](rt::Picture&, rt::Picture&) {}, false, false, false, {960, 540}}),
    [](const auto& row) { return row.param.name; });

// A broken file gives the same one line and the same empty place whether a worker or the frame
// found it broken, and a picture whose file went away after it was loaded likewise.
TEST_F(PictureDecodingTest, ABrokenOrVanishedFileIsReportedAsWhenDecodedInTheFrame)
{
    auto broken = std::make_shared<rt::Image>();
    broken->name = "Sprite/Broken";
    broken->file = folder.Write("Broken.png", "\x89PNG\r\n\x1a\n but nothing after it");
    broken->width = broken->height = 10;
    auto vanished = WritePicture("Vanished", Filled(10, 10, [](int, int) { return kRed; }));
    std::filesystem::remove(vanished->file);
    auto layout = [&](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = AddScreenCanvas(root);
        AddPicture(canvas, {300, 300}, {100, 100}, rt::Colour::White()).picture = broken;
        AddPicture(canvas, {600, 300}, {100, 100}, rt::Colour::White()).picture = vanished;
        AddPicture(canvas, {900, 300}, {100, 100}, kGreenColour);
    };

    std::vector<std::string> lines[2];
    sdl::PixelImage frames[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
        if (ahead)
            DecodeAheadFromNowOn();
        // A front end's textures and failures stay in the pictures it drew.
        broken->backendData.reset();
        vanished->backendData.reset();
        auto capture = std::make_shared<rt::CaptureSink>();
        log.AddSink(capture);
        scene->Load(layout);
        frontend->DecodeAhead(*scene);
        frames[ahead] = DrawAgain();
        DrawAgain();
        log.RemoveSink(capture);
        for (const auto& line : capture->Lines()) {
            EXPECT_EQ(line.level, rt::LogLevel::Error);
            lines[ahead].push_back(line.text);
        }
    }
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_NE(lines[0][0].find("Sprite/Broken"), std::string::npos) << lines[0][0];
    EXPECT_NE(lines[0][1].find("Vanished"), std::string::npos) << lines[0][1];
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_TRUE(frames[1].pixels == frames[0].pixels);
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frames[1], 300, 300), kBlack));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frames[1], 900, 300), kGreen));
}

// Pictures of screens never opened would hold their pixels all game: the workers stop once the
// surfaces waiting reach the bound, and go on as the drawing takes them.
TEST_F(PictureDecodingTest, TheSurfacesWaitingToBeDrawnAreBounded)
{
    // Eight pictures of one file, 4.8 MB each, 38 MB in all against the bound's 8.3.
    auto file = WritePatterns(1).front();
    std::vector<std::shared_ptr<const rt::Image>> pictures;
    for (int index = 0; index < 8; ++index)
        pictures.push_back(Copy(*file));
    sdl::PictureDecoder decoder(2);
    for (const auto& picture : pictures)
        decoder.Ahead(picture);
    for (const auto& picture : pictures) {
        decoder.WaitUntilIdle();
        EXPECT_LE(decoder.WaitingBytes(), sdl::PictureDecoder::kMostWaitingBytes);
        EXPECT_GT(decoder.WaitingBytes(), 0u) << "the next picture is decoded once there is room";
        ExpectPixelsOfFile(decoder.Take(*picture), *picture);
    }
    EXPECT_EQ(decoder.WaitingBytes(), 0u);

    // A picture larger than the bound alone is still decoded ahead when nothing else waits.
    auto large = WritePicture("Large", Pattern(9, 1600, 1400));
    decoder.Ahead(large);
    decoder.WaitUntilIdle();
    EXPECT_GT(decoder.WaitingBytes(), sdl::PictureDecoder::kMostWaitingBytes);

    // One the next frame draws does not wait for room.
    auto next = Copy(*pictures.front());
    decoder.Ahead(next, sdl::PictureDecoder::Need::NextFrame);
    decoder.WaitUntilIdle();
    EXPECT_EQ(decoder.WaitingBytes(), size_t(1600) * 1400 * 4 + size_t(1200) * 1000 * 4);
    ExpectPixelsOfFile(decoder.Take(*large), *large);
    ExpectPixelsOfFile(decoder.Take(*next), *next);
}

TEST_F(PictureDecodingTest, APictureLetGoOfBeforeItIsDrawnHoldsNoPixels)
{
    sdl::PictureDecoder decoder(2);
    auto written = WritePatterns(2, 600, 500);
    // Made by hand, so that nothing else holds them.
    std::shared_ptr<const rt::Image> dropped = Copy(*written[0]);
    auto kept = Copy(*written[1]);
    decoder.Ahead(dropped);
    decoder.Ahead(kept);
    decoder.WaitUntilIdle();
    dropped.reset();
    // Its address may now be another picture's, which must get its own pixels.
    auto next = Copy(*written[0]);
    decoder.Ahead(next);
    decoder.WaitUntilIdle();
    EXPECT_EQ(decoder.WaitingBytes(), size_t(2) * 600 * 500 * 4) << "the picture let go of still holds its pixels";
    ExpectPixelsOfFile(decoder.Take(*kept), *kept);
    ExpectPixelsOfFile(decoder.Take(*next), *next);
    EXPECT_EQ(decoder.WaitingBytes(), 0u);
}

// What may stand where a picture was when the decoder comes to it (the file replaced after the
// game read its header): each is refused with its reason before anything of the size it claims
// is allocated, and drawn as the broken picture it is: one line, and the rest of the frame.
struct HostileCase {
    std::string name;
    std::function<void(const std::filesystem::path& file)> make;
    std::string reason;   // in the problem and the log line
    friend std::ostream& operator<<(std::ostream& out, const HostileCase& row) { return out << '"' << row.name << '"'; }
};

std::function<void(const std::filesystem::path&)> Bytes(std::function<std::string()> bytes)
{
    return [bytes = std::move(bytes)](const std::filesystem::path& file) { test_support::WriteBytes(file, bytes()); };
}

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class HostilePictureFile : public PictureDecodingTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePictureFile, IsRefusedBeforeItsPixelsAreAllocatedAndDrawnAsBroken)
{
    std::filesystem::path file = folder.Path() / "Sprite/Role/阿明.png";
    GetParam().make(file);
    test_support::FifoRelease release(file);
    // As the game knew the picture before its file was replaced.
    auto picture = std::make_shared<rt::Image>(rt::Image{"Sprite/Role/阿明", file, 300, 200, nullptr});

    const long peakBefore = PeakResidentKilobytes();
    sdl::DecodedPicture decoded = sdl::DecodePictureFile(file);
    EXPECT_LT(PeakResidentKilobytes() - peakBefore, 64 * 1024) << "the decoder allocated the pixels the header claims";
    EXPECT_FALSE(decoded.surface);
    EXPECT_NE(decoded.problem.find(GetParam().reason), std::string::npos) << decoded.problem;

    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when drawn");
        if (ahead)
            DecodeAheadFromNowOn();
        picture->backendData.reset();
        auto capture = std::make_shared<rt::CaptureSink>();
        log.AddSink(capture);
        scene->Load([&](rt::ScreenObject& root) {
            rt::ScreenObject& canvas = AddScreenCanvas(root);
            AddPicture(canvas, {300, 300}, {300, 200}, rt::Colour::White()).picture = picture;
            AddPicture(canvas, {900, 300}, {100, 100}, kGreenColour);
        });
        frontend->DecodeAhead(*scene);
        sdl::PixelImage frame = DrawAgain();
        DrawAgain();
        log.RemoveSink(capture);
        EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 300), kBlack));
        EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 900, 300), kGreen));
        ASSERT_EQ(capture->Lines().size(), 1u);
        EXPECT_EQ(capture->Lines()[0].text, "The picture Sprite/Role/阿明 could not be drawn from " + file.string() + ": " + decoded.problem);
    }
    EXPECT_FALSE(release.Finish()) << "the decoder blocked on the FIFO";
}

// A real picture cut in half: its header is whole, its rows are not.
void HalfAPicture(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    auto saved = sdl::SavePng(Pattern(3, 300, 200), file);
    if (!saved)
        throw std::runtime_error(saved.ErrorMessage());
    test_support::CutInHalf(file);
}

// A real JPEG cut short: in half (its rows stop), or just before its first scan (every header is
// there, so the size reads, but no pixel follows).
void HalfAJpeg(const std::filesystem::path& file)
{
    test_support::WriteBytes(file, test_support::BandedJpeg(300, 200));
    test_support::CutInHalf(file);
}

void JpegWithoutItsScan(const std::filesystem::path& file)
{
    test_support::WriteBytes(file, test_support::HeadersOnly(test_support::BandedJpeg(300, 200)));
}

constexpr const char* kCutShort = "the file is cut short: its pixels stop before the picture's end";

INSTANTIATE_TEST_SUITE_P(
    Pictures, HostilePictureFile,
    testing::Values(
        HostileCase{"ClaimsTwentyThousandPixelsSquare", Bytes([] { return test_support::GreyPng(20000, 20000, 4); }),
                    "the file is 20000x20000 pixels, larger than the game takes"},
        HostileCase{"ClaimsSixtyThousandPixelsSquare", Bytes([] { return test_support::GreyPng(60000, 60000, 4); }),
                    "the file is 60000x60000 pixels"},
        HostileCase{"OneColumnPastTheMostPixels", Bytes([] { return test_support::GreyPng(3841, 2160); }),
                    "the file is 3841x2160 pixels"},
        HostileCase{"CutInHalf", HalfAPicture, kCutShort},
        HostileCase{"JpegCutInHalf", HalfAJpeg, kCutShort},
        HostileCase{"JpegWithoutItsScan", JpegWithoutItsScan, kCutShort},
        HostileCase{"JpegClaimingTwentyThousandPixelsSquare",
                    Bytes([] { return test_support::ClaimingSize(test_support::BandedJpeg(64, 64), 20000, 20000); }),
                    "the file is 20000x20000 pixels, larger than the game takes"},
        HostileCase{"NotAPicture", Bytes([] { return std::string("BM, a bitmap or anything else"); }),
                    "the file is not a PNG or JPEG picture whose size can be read"},
        HostileCase{"Fifo", test_support::MakeFifo, "the file is a FIFO, not a regular file"},
        HostileCase{"Folder", test_support::MakeFolder, "the file is a folder, not a regular file"},
        HostileCase{"LinkToDevZero", test_support::LinkToDevZero, "the file is a character device, not a regular file"}),
    [](const auto& row) { return row.param.name; });

// A whole JPEG comes out opaque, at its size, with the colours it was written with (within what
// JPEG's rounding moves them).
TEST_F(PictureDecodingTest, AWholeJpegIsDecodedToItsPixels)
{
    std::filesystem::path file = folder.Path() / "Banded.jpg";
    test_support::WriteBytes(file, test_support::BandedJpeg(300, 200));
    sdl::DecodedPicture decoded = sdl::DecodePictureFile(file);
    ASSERT_TRUE(decoded.surface) << decoded.problem;
    sdl::PixelImage pixels = PixelsOf(decoded.surface.get());
    ASSERT_EQ(pixels.width, 300);
    ASSERT_EQ(pixels.height, 200);
    // The middles of bands, away from the edges JPEG blurs.
    for (auto [column, row] : {std::pair{8, 8}, std::pair{104, 56}, std::pair{280, 184}}) {
        const Rgba pixel = pixels.pixels[size_t(row) * 300 + size_t(column)];
        EXPECT_NEAR(pixel.r, column / 16 * 12, 6) << column << "," << row;
        EXPECT_NEAR(pixel.g, row / 16 * 20, 6) << column << "," << row;
        EXPECT_NEAR(pixel.b, 128, 6) << column << "," << row;
        EXPECT_EQ(pixel.a, 255) << column << "," << row;
    }
}

TEST_F(PictureDecodingTest, APictureAtTheBoundIsDecoded)
{
    std::filesystem::path file = folder.Path() / "Large.png";
    test_support::WriteBytes(file, test_support::GreyPng(3840, 2160));
    sdl::DecodedPicture decoded = sdl::DecodePictureFile(file);
    ASSERT_TRUE(decoded.surface) << decoded.problem;
    EXPECT_EQ(decoded.surface->w, 3840);
    EXPECT_EQ(decoded.surface->h, 2160);
}

} // namespace
