// What the game's own work costs with the shipped content, the real fonts and the real drawing
// path (the scene walked into a draw list, text laid out and rasterised): reading the two tables, a frame of typing while cards enter, the frame in
// which the history opens over 101 rows, and gathering those rows.
//
// Frame benchmarks report the slowest frame too ("slowest_ms"): the budget is per frame, and a
// mean hides the one frame that hitches.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "game/DataPool.h"
#include "game/Layout/PlayScreen.h"
#include "game/StoryWarp.h"
#include "game/TableReader.h"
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

const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
const std::filesystem::path kResources = kContent / "_Project" / "Resources";
constexpr float kFrameTime = 1 / 60.f;

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The play screen as the window runs it, drawn offscreen, its pictures decoded ahead on the
// window's two workers.
struct Game {
    rt::Log log;
    rt::Resources resources{kResources, log};
    rt::MemoryKeyValueStore store;
    rt::Platform platform{kContent, rt::SystemLanguage::ChineseSimplified};
    std::unique_ptr<sdl::TtfTextMeasurer> measurer;
    std::unique_ptr<sdl::RenderTarget> target;
    sdl::PictureDecoder decoder{2};
    std::unique_ptr<sdl::SceneRenderer> renderer;
    std::unique_ptr<rt::Scene> scene;

    bool Open()
    {
        auto fonts = sdl::TtfTextMeasurer::Create(rt::ProcessEnvironment(), kContent / "fonts");
        auto offscreen = sdl::RenderTarget::OpenOffscreen();
        if (!fonts || !offscreen)
            return false;
        measurer = std::move(fonts.Value());
        target = std::move(offscreen.Value());
        renderer = std::make_unique<sdl::SceneRenderer>(target->Renderer(), *measurer, log, decoder);
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, measurer.get()});
        scene->Load(PlayScreenLayout());
        sdl::ScenePictures pictures = renderer->PicturesToDecode(*scene);
        for (const auto& image : pictures.shown)
            decoder.Ahead(image, sdl::PictureDecoder::Need::NextFrame);
        for (const auto& image : pictures.covered)
            decoder.Ahead(image, sdl::PictureDecoder::Need::NextFrame);
        for (const auto& image : pictures.hidden)
            decoder.Ahead(image);
        resources.WhenPictureLoaded([this](const std::shared_ptr<const rt::Image>& image) { decoder.Ahead(image); });
        scene->Step(kFrameTime);
        // The title's frame comes first in the window, and the player reads it for a while
        // before the play begins: the workers have that time to decode what they may.
        renderer->Record(*scene);
        decoder.WaitUntilIdle();
        return !platform.Failure();
    }
    bool WarpToRow(int story, int row)
    {
        // The chapter whose heading is the last at or before the row.
        StoryPlace place{story, 1, 1};
        for (int chapter = 1;; ++chapter) {
            auto heading = StoryRowOf(StoryPlace{story, chapter, 1});
            if (!heading || heading.Value() > row)
                break;
            place = StoryPlace{story, chapter, row - heading.Value() + 1};
        }
        return bool(WarpTo(*scene, place));
    }
    // A frame as the window does it: the logic step, then the scene walked into a draw list,
    // its texts laid out and rasterised. Replaying the list is the GL driver's work, measured in
    // the window (`storyplayer --stats`), not here.
    [[gnu::noinline]] void Frame()
    {
        scene->Step(kFrameTime);
        renderer->Record(*scene);
    }
};

// Times one frame, adding it to the slowest seen.
template <typename Work>
void TimedFrame(benchmark::State& state, double& slowest, Work&& work)
{
    auto started = std::chrono::steady_clock::now();
    work();
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
}

void ReadingTheTwoTables(benchmark::State& state)
{
    for (auto _ : state) {
        auto story = TableReader::ReadTableRoot(ReadFile(kResources / "Story" / "Story.json"), "Story/Story.json");
        auto languages = TableReader::ReadMultilingualismRoot(ReadFile(kResources / "Story" / "Multilingualism.json"),
                                                              "Story/Multilingualism.json");
        if (!story || !languages)
            state.SkipWithError("the shipped tables do not read");
        benchmark::DoNotOptimize(story);
        benchmark::DoNotOptimize(languages);
    }
}
BENCHMARK(ReadingTheTwoTables)->Unit(benchmark::kMillisecond);

// From the first line of story 1 on, clicking each line on as soon as it is released: lines type
// while the cards of the chapter enter and leave.
void FrameOfTypingWithCardsEntering(benchmark::State& state)
{
    Game game;
    if (!game.Open() || !game.WarpToRow(1, 1)) {
        state.SkipWithError("the play screen does not open on story 1");
        return;
    }
    rt::Input& input = game.scene->GetInput();
    input.SetPointerPosition({960, 900});
    double slowest = 0;
    bool pressed = false;
    for (auto _ : state) {
        if (pressed) {
            input.ReleasePointer(rt::PointerButton::Left);
            pressed = false;
        } else if (MainUI::I->IsReleaseClickDialogueLimit()) {
            input.PressPointer(rt::PointerButton::Left);
            pressed = true;
        }
        TimedFrame(state, slowest, [&] { game.Frame(); });
    }
    state.counters["slowest_ms"] = slowest * 1000;
}
BENCHMARK(FrameOfTypingWithCardsEntering)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1200);

// The history opened with the wheel at row 150 of story 1, where it holds its 101 rows.
void FrameInWhichTheHistoryOpens(benchmark::State& state)
{
    Game game;
    if (!game.Open() || !game.WarpToRow(1, 150)) {
        state.SkipWithError("the play screen does not reach row 150 of story 1");
        return;
    }
    rt::Input& input = game.scene->GetInput();
    input.SetPointerPosition({960, 700});
    game.Frame();
    double slowest = 0;
    for (auto _ : state) {
        input.TurnWheel(1);
        TimedFrame(state, slowest, [&] { game.Frame(); });
        state.PauseTiming();
        if (!UIManager::I->IsOpenedStoryBacktrackPanel())
            state.SkipWithError("the wheel did not open the history");
        UIManager::I->HideStoryBacktrackPanel();
        for (int frame = 0; frame < 3; ++frame)
            game.Frame();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(TheatreMgr::I->StoryBacktrack.size());
    state.counters["slowest_ms"] = slowest * 1000;
}
BENCHMARK(FrameInWhichTheHistoryOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BacktrackStoryAtRow150(benchmark::State& state)
{
    Game game;
    if (!game.Open() || !game.WarpToRow(1, 150)) {
        state.SkipWithError("the play screen does not reach row 150 of story 1");
        return;
    }
    for (auto _ : state) {
        TheatreMgr::I->BacktrackStory();
        benchmark::DoNotOptimize(TheatreMgr::I->StoryBacktrack.data());
    }
    state.counters["rows"] = double(TheatreMgr::I->StoryBacktrack.size());
}
BENCHMARK(BacktrackStoryAtRow150)->Unit(benchmark::kMicrosecond);

} // namespace
