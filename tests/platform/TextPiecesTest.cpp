// Text drawn frame after frame must not be rasterised frame after frame.

#include <gtest/gtest.h>

#include <string>

#include "PlatformTestSupport.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TextTextures.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Mask.h"

namespace {

class TextPiecesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CJK_FONT();
        auto createdTarget = sdl::RenderTarget::OpenOffscreen();
        ASSERT_TRUE(createdTarget) << createdTarget.ErrorMessage();
        target = std::move(createdTarget.Value());
        auto createdMeasurer = sdl::TtfTextMeasurer::Create();
        ASSERT_TRUE(createdMeasurer) << createdMeasurer.ErrorMessage();
        measurer = std::move(createdMeasurer.Value());
    }

    rt::Log log;
    std::unique_ptr<sdl::RenderTarget> target;
    std::unique_ptr<sdl::TtfTextMeasurer> measurer;
    sdl::PictureDecoder decoder{1};
};

TEST_F(TextPiecesTest, UnchangedTextIsLaidOutAndRasterisedOnceAndRecolouringDoesNeither)
{
    sdl::SceneRenderer renderer(target->Renderer(), *measurer, log, decoder);
    rt::Scene scene(rt::Services{.log = &log, .textMeasurer = measurer.get()});
    rt::Label* label = nullptr;
    scene.Load([&label](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = root.CreateChild("Canvas");
        canvas.Add<rt::Canvas>();
        rt::ScreenObject& object = canvas.CreateChild("Label");
        object.SetRect({800, 200});
        object.SetLocalPosition({960, 540, 0});
        label = &object.Add<rt::Label>();
        label->text = "今天的故事";
    });

    for (int frame = 0; frame < 3; ++frame)
        renderer.Draw(scene);
    EXPECT_EQ(renderer.TextPieces().RasterisedCount(), 1u);
    EXPECT_EQ(renderer.LayoutCount(), 1u);

    label->colour = {0.2f, 0.4f, 1, 0.5f};
    renderer.Draw(scene);
    EXPECT_EQ(renderer.TextPieces().RasterisedCount(), 1u);
    EXPECT_EQ(renderer.LayoutCount(), 1u);

    label->text = "今天的故事。";
    renderer.Draw(scene);
    EXPECT_EQ(renderer.TextPieces().RasterisedCount(), 2u);
    EXPECT_EQ(renderer.LayoutCount(), 2u);

    // A narrower rectangle may wrap the same text differently.
    label->Object().SetSize({100, 200});
    renderer.Draw(scene);
    EXPECT_EQ(renderer.LayoutCount(), 3u);
    label->fontSize = 20;
    renderer.Draw(scene);
    EXPECT_EQ(renderer.LayoutCount(), 4u);
}

// The history holds 101 rows in a masked scroll view that shows a few: only those are rasterised,
// and scrolling brings the others in as they come into view.
TEST_F(TextPiecesTest, OnlyTheLinesInsideTheMaskOrTheScreenAreRasterised)
{
    sdl::SceneRenderer renderer(target->Renderer(), *measurer, log, decoder);
    rt::Scene scene(rt::Services{.log = &log, .textMeasurer = measurer.get()});
    rt::ScreenObject* rows = nullptr;
    scene.Load([&rows](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = root.CreateChild("Canvas");
        canvas.Add<rt::Canvas>();
        rt::ScreenObject& view = canvas.CreateChild("View");
        view.SetRect({1200, 300});   // y 390..690 on the screen
        view.SetLocalPosition({960, 540, 0});
        view.Add<rt::Mask>();
        rows = &view.CreateChild("Rows");
        for (int index = 0; index < 100; ++index) {
            rt::ScreenObject& row = rows->CreateChild("Row");
            row.SetRect({1200, 60});
            row.SetLocalPosition({0, 120 - 60.0f * float(index), 0});
            row.Add<rt::Label>().text = "第" + std::to_string(index) + "行的故事";
        }
        // Far off the screen, with no mask above it.
        rt::ScreenObject& away = canvas.CreateChild("Away");
        away.SetRect({400, 60});
        away.SetLocalPosition({960, 3000, 0});
        away.Add<rt::Label>().text = "看不见";
    });
    renderer.Draw(scene);
    const size_t shown = renderer.TextPieces().RasterisedCount();
    EXPECT_GE(shown, 5u) << "the five rows inside the view";
    EXPECT_LE(shown, 9u) << "and a row or two at its edges at most";

    rows->SetLocalPosition({0, 600, 0});   // scrolled ten rows on
    renderer.Draw(scene);
    EXPECT_GE(renderer.TextPieces().RasterisedCount(), shown + 5);
    EXPECT_LE(renderer.TextPieces().RasterisedCount(), shown + 9);
}

TEST_F(TextPiecesTest, ThePiecesKeptAreBoundedAndTheLeastRecentlyUsedGoFirst)
{
    sdl::TextTextures pieces(target->Renderer(), measurer->Fonts());
    ASSERT_NE(pieces.Get("always on screen", rt::TextLanguage::SimplifiedChinese, 24, false, false), nullptr);
    // A typewriter line: a new piece every frame, each a character longer.
    std::string typed;
    for (int frame = 0; frame < 2500; ++frame) {
        typed += static_cast<char>('a' + frame % 26);
        ASSERT_NE(pieces.Get(typed.substr(0, 40) + std::to_string(frame), rt::TextLanguage::SimplifiedChinese, 24, false, false), nullptr);
        pieces.Get("always on screen", rt::TextLanguage::SimplifiedChinese, 24, false, false);
    }
    EXPECT_LE(pieces.Count(), 2048u);
    EXPECT_EQ(pieces.RasterisedCount(), 2501u) << "the piece drawn every frame was never thrown out";
}

TEST_F(TextPiecesTest, ThePixelsKeptAreAtMostAScreensWorth)
{
    sdl::TextTextures pieces(target->Renderer(), measurer->Fonts());
    // A long line typed a character a frame, at the dialogue's size.
    std::string typed;
    for (int frame = 0; frame < 300; ++frame) {
        pieces.BeginFrame();
        typed += "字";
        ASSERT_NE(pieces.Get(typed, rt::TextLanguage::SimplifiedChinese, 40, false, false), nullptr);
        EXPECT_LE(pieces.Bytes(), size_t(1920) * 1080 * 4) << "after " << frame + 1 << " characters";
    }
}

TEST_F(TextPiecesTest, TheFrameBeingWalkedKeepsEveryPieceItAskedForUntilTheNextFrame)
{
    // A frame's triangles are handed to SDL after the whole frame is walked: a piece thrown out
    // in the middle of the walk would be drawn from a freed texture.
    sdl::TextTextures pieces(target->Renderer(), measurer->Fonts());
    pieces.BeginFrame();
    for (int piece = 0; piece < 2100; ++piece)
        ASSERT_NE(pieces.Get("piece " + std::to_string(piece), rt::TextLanguage::SimplifiedChinese, 12, false, false), nullptr);
    EXPECT_EQ(pieces.Count(), 2100u);
    pieces.BeginFrame();
    pieces.Get("the next frame", rt::TextLanguage::SimplifiedChinese, 12, false, false);
    EXPECT_LE(pieces.Count(), 2048u) << "once the frame is over the bound holds again";
}

} // namespace
