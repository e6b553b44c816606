#include "platform/sdl/web/BrowserFrameLoop.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

#include "runtime/FixedStepPacer.h"

namespace sdl::web {

namespace {

struct LoopState {
    LoopState(FrameCallbacks frameCallbacks, double stepSeconds, int mostStepsAtOnce)
        : callbacks(std::move(frameCallbacks)), pacer(clock, stepSeconds, mostStepsAtOnce)
    {
    }

    FrameCallbacks callbacks;
    rt::SteadyClockSource clock;
    rt::FixedStepPacer pacer;   // uses clock, declared before it
    bool hidden = false;
};

LoopState* g_loop = nullptr;

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    if (!g_loop)
        return EM_FALSE;
    g_loop->hidden = event->hidden;
    if (event->hidden) {
        // The sounds' channels and the music stream pause apart.
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
        // The time spent in the background is not the game's: it resumes where it stood.
        g_loop->pacer.Restart();
    }
    return EM_FALSE;
}

void RunFrame()
{
    LoopState& loop = *g_loop;
    loop.callbacks.pollInput();
    if (!loop.hidden) {
        // The first frame runs one step, so the screen is laid out before it is first drawn.
        const int steps = loop.pacer.StepsDueNow();
        for (int step = 0; step < steps && !loop.callbacks.isFinished(); ++step)
            loop.callbacks.step(static_cast<float>(loop.pacer.StepSeconds()));
    }
    if (loop.callbacks.isFinished()) {
        emscripten_cancel_main_loop();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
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

void RunBrowserFrameLoop(FrameCallbacks callbacks, double stepSeconds, int mostStepsAtOnce)
{
    // Lives as long as the page: the browser keeps calling the frame after main has left.
    g_loop = new LoopState(std::move(callbacks), stepSeconds, mostStepsAtOnce);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    // 0 frames per second: at the display's own rate, from the browser's animation callback.
    emscripten_set_main_loop(RunFrame, 0, 1);
    std::abort(); // not reached: the call above never returns
}

} // namespace sdl::web
