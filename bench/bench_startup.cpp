// What start-up and a frame of the real play screen cost with the shipped content: building the
// screen, reading both tables in the first frame, then the frames of the title screen; and the
// decoding of each picture the title's first frame shows, which its first draw waits for.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/Layout/PlayScreen.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/PictureFile.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TtfTextMeasurer.h"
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

// Each picture of the title's first frame, decoded on one thread as a decoder's worker does.
void DecodingAPictureOfTheTitle(benchmark::State& state)
{
    Machine machine;
    rt::Scene scene(machine.Services());
    scene.Load(PlayScreenLayout());
    scene.Step(1 / 60.f);
    // Which pictures the frame draws is the renderer's to say (what the title hides is not).
    auto fonts = sdl::TtfTextMeasurer::Create(rt::ProcessEnvironment(), kContent / "fonts");
    auto offscreen = sdl::RenderTarget::OpenOffscreen();
    if (!fonts || !offscreen) {
        state.SkipWithError("no fonts or no offscreen renderer");
        return;
    }
    sdl::PictureDecoder decoder(1);
    sdl::SceneRenderer renderer(offscreen.Value()->Renderer(), *fonts.Value(), machine.log, decoder);
    sdl::ScenePictures pictures = renderer.PicturesToDecode(scene);
    if (size_t(state.range(0)) >= pictures.shown.size()) {
        state.SkipWithError("the title shows fewer pictures");
        return;
    }
    const rt::Image& picture = *pictures.shown[size_t(state.range(0))];
    state.SetLabel(picture.file.filename().string());
    for (auto _ : state) {
        sdl::DecodedPicture decoded = sdl::DecodePictureFile(picture.file);
        if (!decoded.surface)
            state.SkipWithError(decoded.problem.c_str());
        benchmark::DoNotOptimize(decoded.surface.get());
    }
}
BENCHMARK(DecodingAPictureOfTheTitle)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
