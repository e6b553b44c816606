// Pictures decoded ahead on worker threads: whatever state a decoding is in when its picture is
// drawn, the frame, the log and the memory held are those of decoding it in the frame.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>

#include "DrawingFixture.h"
#include "platform/sdl/PictureDecoder.h"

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
        return std::make_shared<const rt::Image>(rt::Image{image.name, image.file, image.width, image.height, nullptr});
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
// after the workers are done it is waiting whole; one never asked for is decoded by the taker.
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

} // namespace
