// What start-up and a frame of the real play screen cost with the shipped content: building the
// screen, reading both tables in the first frame, then the frames of the title screen.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/Layout/PlayScreen.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/text/TextMeasurer.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";

struct Machine {
    rt::Log log;
    rt::Resources resources{kContent / "_Project" / "Resources", log};
    rt::MemoryKeyValueStore store;
    rt::Platform platform{kContent, rt::SystemLanguage::English};
    rt::FixedWidthTextMeasurer measurer;
    rt::Services Services() { return {&log, &resources, &store, &platform, &measurer}; }
};

void StartUpToTheTitleScreen(benchmark::State& state)
{
    for (auto _ : state) {
        Machine machine;
        rt::Scene scene(machine.Services());
        scene.Load(PlayScreenLayout());
        scene.Step(1 / 60.f);
        benchmark::DoNotOptimize(scene.GetTime().frameCount);
    }
}
BENCHMARK(StartUpToTheTitleScreen)->Unit(benchmark::kMillisecond);

void FrameOfTheTitleScreen(benchmark::State& state)
{
    Machine machine;
    rt::Scene scene(machine.Services());
    scene.Load(PlayScreenLayout());
    scene.Step(1 / 60.f);
    for (auto _ : state)
        scene.Step(1 / 60.f);
}
BENCHMARK(FrameOfTheTitleScreen)->Unit(benchmark::kMicrosecond);

} // namespace
