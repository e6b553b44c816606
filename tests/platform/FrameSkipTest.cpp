// The window shows its last frame until what the scene shows changes: a frame with no visible
// change is not drawn again, one with any change is, and so is one after the window lost its frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DrawingFixture.h"
#include "PlatformTestSupport.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Label.h"

namespace sdl::test {
namespace {

class FrameSkipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CJK_FONT();
        auto target = RenderTarget::OpenOffscreen();
        ASSERT_TRUE(target) << target.ErrorMessage();
        m_target = std::move(target.Value());
        auto measurer = TtfTextMeasurer::Create();
        ASSERT_TRUE(measurer) << measurer.ErrorMessage();
        m_measurer = std::move(measurer.Value());
        renderer = std::make_unique<SceneRenderer>(m_target->Renderer(), *m_measurer, log, decoder);
        scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = m_measurer.get()});
        scene->Load([this](rt::ScreenObject& root) {
            rt::ScreenObject& canvas = AddScreenCanvas(root);
            fader = &canvas.Add<rt::GroupFader>();
            box = &AddPicture(canvas, {960, 540}, {400, 200}, kRedColour);
            label = &AddRect(canvas, {960, 200}, {800, 100}, "Line").Add<rt::Label>();
            label->text = "一行字 a line";
        });
    }

    rt::Log log;
    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<TtfTextMeasurer> m_measurer;
    PictureDecoder decoder{1};
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<rt::Scene> scene;
    rt::GroupFader* fader = nullptr;
    rt::Picture* box = nullptr;
    rt::Label* label = nullptr;
};

TEST_F(FrameSkipTest, AFrameWithNothingChangedIsNotDrawnAgain)
{
    EXPECT_TRUE(renderer->DrawIfChanged(*scene));
    for (int frame = 0; frame < 10; ++frame) {
        scene->Step(1.0f / 60);
        EXPECT_FALSE(renderer->DrawIfChanged(*scene)) << "frame " << frame;
    }
    EXPECT_EQ(renderer->DrawnCount(), 1u);
}

TEST_F(FrameSkipTest, AFrameAfterTheWindowLostItsFrameIsDrawn)
{
    renderer->DrawIfChanged(*scene);
    renderer->Invalidate();
    EXPECT_TRUE(renderer->DrawIfChanged(*scene));
    EXPECT_FALSE(renderer->DrawIfChanged(*scene));
}

struct Widgets {
    rt::Picture& box;
    rt::Label& line;
    rt::GroupFader& fader;
};

struct VisibleChange {
    std::string name;
    std::function<void(const Widgets&)> change;
};

class FrameSkipChangeTest : public FrameSkipTest, public ::testing::WithParamInterface<VisibleChange> {};

TEST_P(FrameSkipChangeTest, AFrameAfterAVisibleChangeIsDrawnOnceAndThenRests)
{
    ASSERT_TRUE(renderer->DrawIfChanged(*scene));
    GetParam().change(Widgets{*box, *label, *fader});
    scene->Step(1.0f / 60);
    EXPECT_TRUE(renderer->DrawIfChanged(*scene));
    EXPECT_FALSE(renderer->DrawIfChanged(*scene));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameSkipChangeTest,
    ::testing::Values(
        VisibleChange{"Moved", [](const Widgets& on) { on.box.Object().SetLocalPosition({900, 540, 0}); }},
        VisibleChange{"Scaled", [](const Widgets& on) { on.box.Object().SetLocalScale({1.1f, 1, 1}); }},
        VisibleChange{"Resized", [](const Widgets& on) { on.box.Object().SetRect({410, 200}); }},
        VisibleChange{"Hidden", [](const Widgets& on) { on.box.Object().Hide(); }},
        VisibleChange{"Recoloured", [](const Widgets& on) { on.box.colour = kGreenColour; }},
        VisibleChange{"FadedALittle", [](const Widgets& on) { on.fader.alpha = 0.99f; }},
        VisibleChange{"TextTypedOn", [](const Widgets& on) { on.line.text += "字"; }},
        VisibleChange{"TextOfTheSameLengthReplaced", [](const Widgets& on) { on.line.text = "二行字 b line"; }},
        VisibleChange{"FontSizeChanged", [](const Widgets& on) { on.line.fontSize = 40; }},
        VisibleChange{"MadeBold", [](const Widgets& on) { on.line.bold = true; }},
        VisibleChange{"Realigned", [](const Widgets& on) { on.line.alignment = rt::TextAlignment::Centre; }},
        VisibleChange{"TextColourChanged", [](const Widgets& on) { on.line.colour = kBlueColour; }}),
    [](const auto& row) { return row.param.name; });

TEST_F(FrameSkipTest, TheFrameDrawnAfterSkippedFramesShowsTheSceneAsItStandsNow)
{
    renderer->DrawIfChanged(*scene);
    renderer->DrawIfChanged(*scene);
    box->colour = kGreenColour;
    ASSERT_TRUE(renderer->DrawIfChanged(*scene));
    auto frame = m_target->ReadFrame();
    ASSERT_TRUE(frame) << frame.ErrorMessage();
    EXPECT_TRUE(LooksLike(PixelAtScreenPoint(frame.Value(), 960, 540), kGreen));
}

} // namespace
} // namespace sdl::test
