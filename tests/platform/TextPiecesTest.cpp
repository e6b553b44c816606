// Text drawn frame after frame must not be rasterised frame after frame.

#include <gtest/gtest.h>

#include <string>

#include "PlatformTestSupport.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TextTextures.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/Label.h"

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
};

TEST_F(TextPiecesTest, UnchangedTextIsLaidOutAndRasterisedOnceAndRecolouringDoesNeither)
{
    sdl::SceneRenderer renderer(target->Renderer(), *measurer, log);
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
