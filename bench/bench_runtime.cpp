// What one frame of the runtime costs: the per-frame walk over a tree of the play screen's size,
// routines resuming, tweens advancing.

#include <benchmark/benchmark.h>

#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/Tween.h"

namespace {

class Ticker : public rt::Behaviour {
public:
    int frames = 0;

protected:
    void FrameStep() override { ++frames; }
};

// A tree like the play screen's: a few hundred objects in nested panels.
void BuildTree(rt::ScreenObject& root, int panels, int objectsPerPanel)
{
    for (int p = 0; p < panels; ++p) {
        auto& panel = root.CreateChild("panel");
        for (int o = 0; o < objectsPerPanel; ++o)
            panel.CreateChild("object").Add<Ticker>();
    }
}

void FrameOfATree(benchmark::State& state)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    int count = int(state.range(0));
    scene.Load([&](rt::ScreenObject& root) { BuildTree(root, count / 20, 20); });
    for (auto _ : state)
        scene.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameOfATree)->Arg(200)->Arg(1000);

class Waiter : public rt::Behaviour {
public:
    rt::Routine WaitForever()
    {
        for (;;)
            co_await rt::WaitSeconds{0.07f};
    }
};

void FrameWithRoutines(benchmark::State& state)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    Waiter* waiter = nullptr;
    scene.Load([&](rt::ScreenObject& root) { waiter = &root.CreateChild("waiter").Add<Waiter>(); });
    for (int i = 0; i < state.range(0); ++i)
        waiter->StartRoutine(waiter->WaitForever());
    for (auto _ : state)
        scene.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithRoutines)->Arg(10)->Arg(100);

void FrameWithTweens(benchmark::State& state)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    std::vector<rt::ScreenObject*> cards;
    scene.Load([&](rt::ScreenObject& root) {
        for (int i = 0; i < state.range(0); ++i)
            cards.push_back(&root.CreateChild("card"));
    });
    float target = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (scene.Tweens().ActiveCount() == 0) {
            target = -target;
            for (auto* card : cards)
                scene.Tweens().MoveWorld(*card, {target, 0.1f, 0}, 1.25f, rt::Ease::InOutSine);
        }
        state.ResumeTiming();
        scene.Step(1 / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithTweens)->Arg(12)->Arg(100);

} // namespace
