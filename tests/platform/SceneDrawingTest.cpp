// What the offscreen front end draws of screen canvases: rectangles, faders, order, masks.

#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Mask.h"
#include "runtime/text/TextMeasurer.h"

namespace {

using namespace sdl::test;
using sdl::Rgba;

class ScreenDrawingTest : public DrawingTest {};

TEST_F(ScreenDrawingTest, APictureWithoutAFileFillsItsRectangleInItsColour)
{
    auto frame = Draw([](rt::ScreenObject& root) { AddPicture(AddScreenCanvas(root), {300, 300}, {200, 100}, kRedColour); });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 300), kRed));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 390, 340), kRed));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 410, 300), kBlack)) << "right of the rectangle";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 360), kBlack)) << "above the rectangle: y is up";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 300, 245), kBlack)) << "below the rectangle";
}

struct FadeCase {
    const char* name;
    float outerFader;
    float innerFader;
    float colourAlpha;
    int expectedGrey;
};

class FaderDrawingTest : public ScreenDrawingTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FaderDrawingTest, FadersAndColourAlphaMultiply)
{
    const FadeCase& fade = GetParam();
    auto frame = Draw([&fade](rt::ScreenObject& root) {
        rt::ScreenObject& outer = AddScreenCanvas(root).CreateChild("Outer");
        outer.Add<rt::GroupFader>().alpha = fade.outerFader;
        rt::ScreenObject& inner = outer.CreateChild("Inner");
        inner.Add<rt::GroupFader>().alpha = fade.innerFader;
        AddPicture(inner, {500, 500}, {200, 200}, rt::Colour::White().WithAlpha(fade.colourAlpha));
    });
    Rgba grey{static_cast<uint8_t>(fade.expectedGrey), static_cast<uint8_t>(fade.expectedGrey),
              static_cast<uint8_t>(fade.expectedGrey), 255};
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 500, 500), grey));
}

INSTANTIATE_TEST_SUITE_P(Fades, FaderDrawingTest,
                         ::testing::Values(FadeCase{"Opaque", 1, 1, 1, 255}, FadeCase{"HalfFader", 0.5f, 1, 1, 128},
                                           FadeCase{"NestedFaders", 0.5f, 0.5f, 1, 64},
                                           FadeCase{"FaderAndColour", 1, 0.5f, 0.5f, 64},
                                           FadeCase{"FadedOut", 0, 1, 1, 0}),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(ScreenDrawingTest, HiddenObjectsAndSwitchedOffRenderersAreNotDrawn)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = AddScreenCanvas(root);
        AddPicture(canvas, {200, 200}, {100, 100}, kRedColour).Object().Hide();
        rt::ScreenObject& hiddenParent = canvas.CreateChild("Hidden");
        AddPicture(hiddenParent, {400, 200}, {100, 100}, kRedColour);
        hiddenParent.Hide();
        AddPicture(canvas, {600, 200}, {100, 100}, kRedColour).rendererEnabled = false;
        AddPicture(canvas, {800, 200}, {100, 100}, kGreenColour);
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 200, 200), kBlack));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 400, 200), kBlack));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 600, 200), kBlack));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 800, 200), kGreen));
}

TEST_F(ScreenDrawingTest, LaterSiblingsAndHigherSortOrdersAreDrawnOnTop)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        rt::ScreenObject& upper = AddScreenCanvas(root, 5);
        AddPicture(upper, {1000, 500}, {100, 100}, kGreenColour);
        rt::ScreenObject& lower = AddScreenCanvas(root, 0);
        AddPicture(lower, {1000, 500}, {300, 300}, kRedColour);
        AddPicture(lower, {1100, 500}, {100, 100}, kBlueColour);
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1000, 500), kGreen)) << "the higher sort order wins";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 1100, 500), kBlue)) << "the later sibling wins";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 900, 400), kRed));
}

TEST_F(ScreenDrawingTest, MasksClipWhatIsBelowThemAndNestedMasksIntersect)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = AddScreenCanvas(root);
        // Outer mask spans x 100..300, inner x 200..400; both y 400..600.
        rt::ScreenObject& outer = AddRect(canvas, {200, 500}, {200, 200}, "Outer");
        outer.Add<rt::Mask>();
        rt::ScreenObject& inner = AddRect(outer, {100, 0}, {200, 200}, "Inner");
        inner.Add<rt::Mask>();
        AddPicture(inner, {-100, 0}, {600, 600}, kRedColour);
        // A sibling after the masks is not clipped by them.
        AddPicture(canvas, {700, 500}, {100, 100}, kGreenColour);
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 250, 500), kRed)) << "inside both masks";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 150, 500), kBlack)) << "inside the outer mask only";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 350, 500), kBlack)) << "inside the inner mask only";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 250, 650), kBlack)) << "above both masks";
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 700, 500), kGreen));
}

TEST_F(ScreenDrawingTest, ACanvasInsideAnotherIsALayerOfItsOwnStillClippedByTheMasksAbove)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        rt::ScreenObject& outer = AddScreenCanvas(root, 0);
        rt::ScreenObject& mask = AddRect(outer, {500, 500}, {200, 200}, "Mask");
        mask.Add<rt::Mask>();
        rt::ScreenObject& inner = AddScreenCanvas(mask, 10);
        AddPicture(inner, {0, 0}, {400, 400}, kRedColour);
        // Later in the outer canvas, but the inner canvas sorts above the whole of it.
        AddPicture(outer, {500, 500}, {100, 100}, kGreenColour);
    });
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 500, 500), kRed));
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame, 650, 500), kBlack)) << "outside the mask above the inner canvas";
}

TEST(HeadlessFrontend, MeasuresButDrawsNothingAndHasNoScreenshot)
{
    SKIP_WITHOUT_CJK_FONT();
    rt::Log log;
    auto created = sdl::Frontend::Create({.headless = true}, log);
    ASSERT_TRUE(created) << created.ErrorMessage();
    sdl::Frontend& frontend = *created.Value();
    rt::Scene scene(rt::Services{.log = &log, .textMeasurer = &frontend.Measurer()});
    scene.Load([](rt::ScreenObject& root) { AddPicture(AddScreenCanvas(root), {300, 300}, {200, 100}, kRedColour); });
    frontend.Draw(scene);
    EXPECT_GT(frontend.Measurer().Metrics().Advance("中", 32, false, false), 0);
    auto saved = frontend.SaveScreenshot("/tmp/never-written.png");
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.ErrorMessage().find("headless"), std::string::npos) << saved.ErrorMessage();
}

} // namespace
