// The window's composed screen, redrawn only where a frame changed, against the same frame drawn
// whole: the real play screen over the shipped content in a real window (SDL's offscreen video
// driver, whose renderer is Mesa's GL, as under a display), played frame by frame through the
// title and the first lines of story 1 with the pointer moving over the buttons, at window sizes
// whose scale and letterbox differ. Every pixel of every frame must be the whole redraw's.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "game/DataPool.h"
#include "game/Layout/PlayScreen.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/Input.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"

namespace {

using sdl::test::ScopedEnvironment;

const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
constexpr float kFrameTime = 1 / 60.f;

struct WindowCase {
    const char* name;
    int width, height;
    int storyFrames;   // how long the lines are clicked through
    friend void PrintTo(const WindowCase& row, std::ostream* out) { *out << row.name; }
};

// Mesa's GL driver leaves blocks behind when its renderer closes, reachable from its own globals
// only while it is loaded; once SDL has unloaded it the leak checker finds them with no library
// to name. Every library loaded by now (the driver with it, once a window is open) stays loaded
// to the end of the process.
void KeepLibrariesLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

std::string FirstDifference(const sdl::PixelImage& composed, const sdl::PixelImage& whole)
{
    if (composed.width != whole.width || composed.height != whole.height)
        return "the sizes differ";
    size_t differing = 0;
    std::ostringstream first;
    for (int row = 0; row < whole.height; ++row)
        for (int column = 0; column < whole.width; ++column) {
            sdl::Rgba a = composed.At(column, row), b = whole.At(column, row);
            if (a == b)
                continue;
            if (differing++ == 0)
                first << "first at (" << column << ", " << row << "): " << int(a.r) << "," << int(a.g) << "," << int(a.b)
                      << " instead of " << int(b.r) << "," << int(b.g) << "," << int(b.b);
        }
    if (differing == 0)
        return "";
    return std::to_string(differing) + " pixels differ, " + first.str();
}

std::string Describe(const std::vector<sdl::PixelRect>& rects)
{
    std::string text;
    for (const sdl::PixelRect& rect : rects)
        text += " " + std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" + std::to_string(rect.x) +
                "+" + std::to_string(rect.y);
    return text;
}

class ComposedScreenWindow : public ::testing::Test {
protected:
    void SetUp() override { log.AddSink(capture); }
    // The play screen in a window of that size, on its title.
    void Open(int width, int height)
    {
        SKIP_WITHOUT_CJK_FONT();
        auto fonts = sdl::TtfTextMeasurer::Create(rt::ProcessEnvironment(), kContent / "fonts");
        ASSERT_TRUE(fonts) << fonts.ErrorMessage();
        measurer = std::move(fonts.Value());
        auto opened = sdl::RenderTarget::OpenWindow({width, height, false, "composed"});
        if (!opened)
            GTEST_SKIP() << "SDL's offscreen driver gives no window here: " << opened.ErrorMessage();
        window = std::move(opened.Value());
        KeepLibrariesLoaded();
        renderer = std::make_unique<sdl::SceneRenderer>(window->Renderer(), *measurer, log, decoder);
        ASSERT_NE(renderer->Composed(), nullptr) << "a window's renderer that draws into textures composes";
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, measurer.get()});
        scene->Load(PlayScreenLayout());
        scene->GetInput().SetScreenSize({1920, 1080});
    }
    void TearDown() override
    {
        scene.reset();
        renderer.reset();
        window.reset();
    }

    ScopedEnvironment videoDriver{"SDL_VIDEODRIVER", "offscreen"};
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources{kContent / "_Project" / "Resources", log};
    rt::MemoryKeyValueStore store;
    rt::Platform platform{kContent, rt::SystemLanguage::English};
    std::unique_ptr<sdl::TtfTextMeasurer> measurer;
    std::unique_ptr<sdl::RenderTarget> window;
    sdl::PictureDecoder decoder{1};
    std::unique_ptr<sdl::SceneRenderer> renderer;
    std::unique_ptr<rt::Scene> scene;
};

class ComposedScreen : public ComposedScreenWindow, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ComposedScreen, EveryFrameRedrawnInPartsIsTheFrameDrawnWhole)
{
    const WindowCase& row = GetParam();
    Open(row.width, row.height);
    if (IsSkipped() || HasFatalFailure())
        return;
    rt::Input& input = scene->GetInput();

    sdl::ComposedScreen& composed = *renderer->Composed();
    int framesCompared = 0;
    int framesDiffering = 0;
    std::string firstDifference;
    // One frame as the window draws it, then the same frame drawn whole over it.
    auto checkFrame = [&](const std::string& where) {
        if (!renderer->DrawIfChanged(*scene))
            return;
        ++framesCompared;
        const bool whole = composed.RedrewWhole();
        const std::string redrawn = Describe(composed.Redrawn());
        auto inParts = composed.ReadPixels();
        renderer->Invalidate();
        EXPECT_TRUE(renderer->DrawIfChanged(*scene));
        auto drawnWhole = composed.ReadPixels();
        ASSERT_TRUE(inParts) << inParts.ErrorMessage();
        ASSERT_TRUE(drawnWhole) << drawnWhole.ErrorMessage();
        std::string difference = FirstDifference(inParts.Value(), drawnWhole.Value());
        if (!difference.empty() && framesDiffering++ == 0)
            firstDifference = where + ", " + (whole ? "drawn whole" : "redrawn in" + redrawn) + ": " + difference;
    };

    // The title, with the pointer passing over its buttons.
    for (int frame = 0; frame < 60; ++frame) {
        input.SetPointerPosition({float(300 + frame * 9), float(200 + (frame % 50) * 6)});
        scene->Step(kFrameTime);
        checkFrame("title frame " + std::to_string(frame));
    }

    // Into story 1 as the story selection enters it: the black screen fades in over everything
    // and out again. Then each line is clicked on as soon as it may be, while the cards enter,
    // and the pointer crosses the dialogue's buttons.
    DataPool::I->recorder->stotyIndex = 0;
    DataPool::I->recorder->chapterIndex = 0;
    UIManager::I->OnIntoGame_BlackScreen();
    for (int frame = 0; UIManager::I->BlackScreenPanel->IsShownSelf(); ++frame) {
        ASSERT_LT(frame, 600) << "the begin transition did not end";
        scene->Step(kFrameTime);
        checkFrame("transition frame " + std::to_string(frame));
    }
    for (int frame = 0; frame < row.storyFrames; ++frame) {
        input.SetPointerPosition({float(100 + (frame * 13) % 1700), float(60 + (frame / 120) * 40)});
        if (MainUI::I->IsReleaseClickDialogueLimit() && TheatreMgr::I->isActioned)
            MainUI::I->OnClick_NextDialogue();
        scene->Step(kFrameTime);
        checkFrame("story frame " + std::to_string(frame));
    }
    // make bench reports these beside its figures.
    RecordProperty("framesCompared", framesCompared);
    RecordProperty("framesDiffering", framesDiffering);
    EXPECT_EQ(framesDiffering, 0) << "of " << framesCompared << " frames; the first: " << firstDifference;
    EXPECT_EQ(capture->ErrorLines(), std::vector<std::string>{});
    // Most frames must have been redrawn in parts, or the comparison proved little.
    EXPECT_GT(composed.PartialRedraws(), uint64_t(framesCompared / 2)) << "of " << framesCompared << " frames drawn";
}

TEST_F(ComposedScreenWindow, AResizedWindowIsDrawnWholeAtItsNewSize)
{
    Open(1280, 720);
    if (IsSkipped() || HasFatalFailure())
        return;
    sdl::ComposedScreen& composed = *renderer->Composed();
    for (int frame = 0; frame < 30; ++frame) {
        scene->Step(kFrameTime);
        renderer->DrawIfChanged(*scene);
    }
    // Nobody tells the renderer: the new size alone must make it draw everything anew.
    SDL_SetWindowSize(SDL_RenderGetWindow(window->Renderer()), 1000, 800);
    SDL_PumpEvents();
    scene->GetInput().SetPointerPosition({960, 540});
    scene->Step(kFrameTime);
    ASSERT_TRUE(renderer->DrawIfChanged(*scene)) << "the title fades in for longer than half a second";
    EXPECT_TRUE(composed.RedrewWhole());
    auto afterResize = composed.ReadPixels();
    ASSERT_TRUE(afterResize) << afterResize.ErrorMessage();
    EXPECT_EQ(afterResize.Value().width, 1000);
    EXPECT_EQ(afterResize.Value().height, 800);
    renderer->Invalidate();
    ASSERT_TRUE(renderer->DrawIfChanged(*scene));
    auto drawnWhole = composed.ReadPixels();
    ASSERT_TRUE(drawnWhole) << drawnWhole.ErrorMessage();
    EXPECT_EQ(FirstDifference(afterResize.Value(), drawnWhole.Value()), "");
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ComposedScreen,
                         ::testing::Values(WindowCase{"Window1280x720", 1280, 720, 900},
                                           WindowCase{"Window1366x768", 1366, 768, 300},
                                           WindowCase{"LetterboxedTallWindow1000x800", 1000, 800, 300}),
                         [](const auto& entry) { return std::string(entry.param.name); });

} // namespace
