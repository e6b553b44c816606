// Pictures from files: stretched, kept in proportion, tinted, nine-sliced, broken.

#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "platform/sdl/PictureTextures.h"
#include "platform/sdl/RenderTarget.h"
#include "runtime/TemporaryFolder.h"

namespace {

using namespace sdl::test;
using sdl::Rgba;

class PictureDrawingTest : public DrawingTest {};

TEST_F(PictureDrawingTest, PicturesStretchOverTheirRectangleUnlessKeptInProportion)
{
    // Left half red, right half blue, twice as wide as high.
    auto image = WritePicture("Halves", Filled(4, 2, [](int column, int) { return column < 2 ? kRed : kBlue; }));
    ASSERT_TRUE(image);
    auto frame = Draw([&image](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = AddScreenCanvas(root);
        AddPicture(canvas, {400, 500}, {400, 400}, rt::Colour::White()).picture = image;
        rt::Picture& kept = AddPicture(canvas, {1200, 500}, {400, 400}, rt::Colour::White());
        kept.picture = image;
        kept.preserveAspect = true;
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 500), kRed));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 500, 500), kBlue));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 680), kRed)) << "stretched to the full height";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1100, 500), kRed));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1300, 500), kBlue));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1100, 650), kBlack)) << "kept 2:1, centred, so 400x200";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1100, 350), kBlack));
}

TEST_F(PictureDrawingTest, AScreenSizedPictureIsDrawnWholeByTheSoftwareRenderer)
{
    // Large triangles of large textures overflow SDL's software rasteriser unless cut up.
    auto image = WritePicture("Backdrop", Filled(1920, 1080, [](int column, int row) {
        return column < 960 ? (row < 540 ? kRed : kGreen) : (row < 540 ? kBlue : kWhite);
    }));
    auto frame = Draw([&image](rt::ScreenObject& root) {
        AddPicture(AddScreenCanvas(root), {960, 540}, {1920, 1080}, rt::Colour::White()).picture = image;
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 10, 1070), kRed));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 10, 10), kGreen));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1910, 1070), kBlue));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1910, 10), kWhite));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 950, 550), kRed));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 970, 530), kWhite));
}

TEST_F(PictureDrawingTest, ThePictureColourTintsItsPicture)
{
    auto image = WritePicture("White", Filled(2, 2, [](int, int) { return kWhite; }));
    auto frame = Draw([&image](rt::ScreenObject& root) {
        AddPicture(AddScreenCanvas(root), {400, 500}, {100, 100}, {1, 0.5f, 0, 1}).picture = image;
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 400, 500), Rgba{255, 128, 0, 255}));
}

TEST_F(PictureDrawingTest, ANineSliceBorderKeepsItsSizeWhileTheMiddleStretches)
{
    // 30x30: a 10-pixel red border round a green middle.
    auto image = WritePicture("Frame", Filled(30, 30, [](int column, int row) {
        bool border = column < 10 || column >= 20 || row < 10 || row >= 20;
        return border ? kRed : kGreen;
    }));
    auto frame = Draw([&image](rt::ScreenObject& root) {
        // Spans x 600..1200 and y 400..700.
        rt::Picture& box = AddPicture(AddScreenCanvas(root), {900, 550}, {600, 300}, rt::Colour::White());
        box.picture = image;
        box.sliceLeft = box.sliceBottom = box.sliceRight = box.sliceTop = 10;
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 605, 550), kRed)) << "left border";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 650, 550), kGreen)) << "stretched, this would still be border";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1195, 550), kRed)) << "right border";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 900, 695), kRed)) << "top border";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 900, 650), kGreen));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 900, 405), kRed)) << "bottom border";
}

TEST_F(PictureDrawingTest, APictureThatCannotBeDecodedIsReportedOnceAndTheRestIsDrawn)
{
    rt::test::TemporaryFolder files;
    auto broken = std::make_shared<rt::Image>();
    broken->name = "Sprite/Broken";
    broken->file = files.Write("Broken.png", "no picture in here");
    broken->width = broken->height = 10;
    auto capture = std::make_shared<rt::CaptureSink>();
    log.AddSink(capture);
    auto frame = Draw([&broken](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = AddScreenCanvas(root);
        AddPicture(canvas, {300, 300}, {100, 100}, rt::Colour::White()).picture = broken;
        AddPicture(canvas, {600, 300}, {100, 100}, kGreenColour);
    });
    DrawAgain();
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 300), kBlack));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 600, 300), kGreen));
    ASSERT_EQ(capture->Lines().size(), 1u);
    EXPECT_EQ(capture->Lines()[0].level, rt::LogLevel::Error);
    EXPECT_NE(capture->Lines()[0].text.find("Sprite/Broken"), std::string::npos) << capture->Lines()[0].text;
}

// The page fetches the stage's pictures after the title, and the stage is drawn behind it: a
// picture whose file is still coming draws nothing and says nothing, and is drawn from the frame
// its file is there.
TEST_F(PictureDrawingTest, APictureWhoseFileComesLaterIsDrawnOnceItIsThere)
{
    resources.ExpectLater({{"Later.png", 8, 8}});
    auto later = resources.LoadPicture("Later");
    ASSERT_NE(later, nullptr);
    auto capture = std::make_shared<rt::CaptureSink>();
    log.AddSink(capture);
    auto frame = Draw([&later](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = AddScreenCanvas(root);
        AddPicture(canvas, {300, 300}, {100, 100}, rt::Colour::White()).picture = later;
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 300), kBlack));
    EXPECT_TRUE(capture->Lines().empty()) << capture->Lines()[0].text;

    auto saved = sdl::SavePng(Filled(8, 8, [](int, int) { return kGreen; }), folder.Path() / "Later.png");
    ASSERT_TRUE(saved) << saved.ErrorMessage();
    frame = DrawAgain();
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 300), kGreen));
    EXPECT_TRUE(capture->Lines().empty()) << capture->Lines()[0].text;
}

TEST_F(PictureDrawingTest, APictureOutlivesTheFrontEndThatDrewItAndDrawsInTheNextOne)
{
    auto image = WritePicture("Red", Filled(2, 2, [](int, int) { return kRed; }));
    auto layout = [&image](rt::ScreenObject& root) {
        AddPicture(AddScreenCanvas(root), {300, 300}, {100, 100}, rt::Colour::White()).picture = image;
    };
    Draw(layout);
    scene.reset();
    frontend.reset();   // its renderer and textures are gone; the picture still holds its slot

    auto created = sdl::Frontend::Create({.headless = true, .offscreenRendering = true}, log);
    ASSERT_TRUE(created) << created.ErrorMessage();
    frontend = std::move(created.Value());
    scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = &frontend->Measurer()});
    auto frame = Draw(layout);
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 300), kRed));
}

// Over a whole game every picture is drawn at some time; the renderer keeps the pixels of its
// textures in main memory, so the ones drawn longest ago go, and come back when drawn again.
TEST_F(PictureDrawingTest, TheTexturesKeptAreBoundedAndThePicturesDrawnLongestAgoGoFirst)
{
    auto offscreen = sdl::RenderTarget::OpenOffscreen();
    ASSERT_TRUE(offscreen) << offscreen.ErrorMessage();
    sdl::PictureDecoder decoder(1);
    sdl::PictureTextures textures((*offscreen)->Renderer(), log, decoder);
    auto always = WritePicture("Always", Filled(64, 64, [](int, int) { return kRed; }));
    std::vector<std::shared_ptr<const rt::Image>> pictures;
    for (int index = 0; index < 8; ++index)
        pictures.push_back(WritePicture(("Card" + std::to_string(index)).c_str(),
                                        Filled(1200, 1000, [index](int column, int) { return column < index * 100 ? kBlue : kGreen; })));

    for (const auto& picture : pictures) {
        textures.BeginFrame();
        ASSERT_NE(textures.TextureOf(*always), nullptr);
        ASSERT_NE(textures.TextureOf(*picture), nullptr);
        EXPECT_LE(textures.Bytes(), sdl::PictureTextures::kMostBytes);
    }
    EXPECT_EQ(textures.TexturesMade(), 9u) << "the picture drawn in every frame was never decoded again";
    textures.BeginFrame();
    ASSERT_NE(textures.TextureOf(*pictures.front()), nullptr) << "the first card comes back";
    EXPECT_EQ(textures.TexturesMade(), 10u);
    textures.BeginFrame();
    ASSERT_NE(textures.TextureOf(*pictures.back()), nullptr);
    EXPECT_EQ(textures.TexturesMade(), 10u) << "the last card drawn was still there";
}

} // namespace
