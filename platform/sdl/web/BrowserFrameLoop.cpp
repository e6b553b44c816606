#include "platform/sdl/web/BrowserFrameLoop.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/sdl/web/StepClock.h"

namespace sdl::web {

namespace {

// Catching up more than a few steps in one frame would make a slow phone slower still.
constexpr int kMostStepsPerFrame = 4;

struct LoopState {
    FrameCallbacks callbacks;
    StepClock clock;
    std::optional<std::chrono::steady_clock::time_point> lastFrame;
    bool hidden = false;
};

LoopState* g_loop = nullptr;

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    if (!g_loop)
        return EM_FALSE;
    g_loop->hidden = event->hidden;
    if (event->hidden) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
        // The time spent in the background is not the game's: it resumes where it stood.
        g_loop->clock.Reset();
        g_loop->lastFrame.reset();
    }
    return EM_FALSE;
}

void RunFrame()
{
    LoopState& loop = *g_loop;
    auto now = std::chrono::steady_clock::now();
    double elapsed = loop.lastFrame ? std::chrono::duration<double>(now - *loop.lastFrame).count() : 0.0;
    loop.lastFrame = now;

    loop.callbacks.pollInput();
    if (!loop.hidden) {
        // The first frame runs one step, so the screen is laid out before it is first drawn.
        int steps = elapsed > 0 ? loop.clock.Advance(elapsed) : 1;
        for (int step = 0; step < steps && !loop.callbacks.isFinished(); ++step)
            loop.callbacks.step(static_cast<float>(loop.clock.StepSeconds()));
    }
    if (loop.callbacks.isFinished()) {
        emscripten_cancel_main_loop();
        Mix_HaltChannel(-1);
        loop.callbacks.finish();
        // A page cannot close itself; it says that the game has ended instead of freezing.
        EM_ASM({
            if (Module.onGameEnded)
                Module.onGameEnded();
        });
        return;
    }
    loop.callbacks.present();
}

} // namespace

void RunBrowserFrameLoop(FrameCallbacks callbacks, int stepsPerSecond)
{
    // Lives as long as the page: the browser keeps calling the frame after main has left.
    g_loop = new LoopState{std::move(callbacks), StepClock(1.0 / (stepsPerSecond > 0 ? stepsPerSecond : 60),
                                                           kMostStepsPerFrame)};
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    // 0 frames per second: at the display's own rate, from the browser's animation callback.
    emscripten_set_main_loop(RunFrame, 0, 1);
    std::abort(); // not reached: the call above never returns
}

} // namespace sdl::web
