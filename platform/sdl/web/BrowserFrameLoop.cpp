#include "platform/sdl/web/BrowserFrameLoop.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "runtime/FixedStepPacer.h"
#include "runtime/RestingSteps.h"
#include "runtime/Scene.h"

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
    bool resting = false;       // the main loop is paused
    long wakeTimer = 0;         // 0 when none is set
};

LoopState* g_loop = nullptr;

void Wake(void* = nullptr)
{
    if (!g_loop || !g_loop->resting)
        return;
    g_loop->resting = false;
    if (g_loop->wakeTimer != 0)
        emscripten_clear_timeout(g_loop->wakeTimer);
    g_loop->wakeTimer = 0;
    emscripten_resume_main_loop();
}

// Any input on the page may change the game: the loop runs again from the next display frame.
// So may a file the page fetched after the title (the title's song that can now play).
EM_BOOL WakeOnKey(int, const EmscriptenKeyboardEvent*, void*)
{
    Wake();
    return EM_FALSE;
}
EM_BOOL WakeOnMouse(int, const EmscriptenMouseEvent*, void*)
{
    Wake();
    return EM_FALSE;
}
EM_BOOL WakeOnWheel(int, const EmscriptenWheelEvent*, void*)
{
    Wake();
    return EM_FALSE;
}
EM_BOOL WakeOnTouch(int, const EmscriptenTouchEvent*, void*)
{
    Wake();
    return EM_FALSE;
}
EM_BOOL WakeOnResize(int, const EmscriptenUiEvent*, void*)
{
    Wake();
    return EM_FALSE;
}
EM_BOOL WakeOnFocus(int, const EmscriptenFocusEvent*, void*)
{
    Wake();
    return EM_FALSE;
}
EM_BOOL WakeOnFullscreen(int, const EmscriptenFullscreenChangeEvent*, void*)
{
    Wake();
    return EM_FALSE;
}

void ListenForWakingInput()
{
    // Beside SDL's own listeners, which these do not replace; none of them consumes the event.
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_TRUE, WakeOnKey);
    emscripten_set_keyup_callback(page, nullptr, EM_TRUE, WakeOnKey);
    emscripten_set_mousedown_callback(page, nullptr, EM_TRUE, WakeOnMouse);
    emscripten_set_mouseup_callback(page, nullptr, EM_TRUE, WakeOnMouse);
    emscripten_set_mousemove_callback(page, nullptr, EM_TRUE, WakeOnMouse);
    emscripten_set_wheel_callback(page, nullptr, EM_TRUE, WakeOnWheel);
    emscripten_set_touchstart_callback(page, nullptr, EM_TRUE, WakeOnTouch);
    emscripten_set_touchmove_callback(page, nullptr, EM_TRUE, WakeOnTouch);
    emscripten_set_touchend_callback(page, nullptr, EM_TRUE, WakeOnTouch);
    emscripten_set_touchcancel_callback(page, nullptr, EM_TRUE, WakeOnTouch);
    emscripten_set_resize_callback(page, nullptr, EM_TRUE, WakeOnResize);
    emscripten_set_focus_callback(page, nullptr, EM_TRUE, WakeOnFocus);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, WakeOnFullscreen);
}

// After a frame: on with the next display frame while something moves, or rest until the step
// that can change something (or an input, or the page shown again).
void RestIfNothingMoves(LoopState& loop)
{
    const double now = loop.pacer.Now();
    double until = loop.hidden ? std::numeric_limits<double>::infinity()
                               : rt::RestsUntilRealTime(loop.callbacks.scene(), loop.pacer, float(loop.pacer.StepSeconds()));
    until = std::min(until, now + loop.callbacks.secondsUntilOwnChange());
    if (!loop.hidden && !(until > loop.pacer.DueTime()))
        return;
    loop.resting = true;
    emscripten_pause_main_loop();
    if (std::isfinite(until))
        loop.wakeTimer = emscripten_set_timeout(Wake, std::max(0.0, (until - now) * 1000), nullptr);
}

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
        Wake();
    }
    return EM_FALSE;
}

void RunFrame()
{
    LoopState& loop = *g_loop;
    const float stepSeconds = static_cast<float>(loop.pacer.StepSeconds());
    // The steps that came due while the page rested change nothing but the clock; they are
    // taken before the input is read, so an input falls on the step after it as it would have.
    if (!loop.hidden)
        rt::TakeStepsDueAtRest(loop.callbacks.scene(), loop.pacer, stepSeconds, std::numeric_limits<int64_t>::max());
    loop.callbacks.pollInput();
    if (!loop.hidden) {
        // The first frame runs one step, so the screen is laid out before it is first drawn.
        const int steps = loop.pacer.StepsDueNow();
        for (int step = 0; step < steps && !loop.callbacks.isFinished(); ++step)
            loop.callbacks.scene().StepOrRest(stepSeconds);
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
    RestIfNothingMoves(loop);
}

} // namespace

void RunBrowserFrameLoop(FrameCallbacks callbacks, double stepSeconds, int mostStepsAtOnce)
{
    // Lives as long as the page: the browser keeps calling the frame after main has left.
    g_loop = new LoopState(std::move(callbacks), stepSeconds, mostStepsAtOnce);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    ListenForWakingInput();
    // 0 frames per second: at the display's own rate, from the browser's animation callback.
    emscripten_set_main_loop(RunFrame, 0, 1);
    std::abort(); // not reached: the call above never returns
}

} // namespace sdl::web

// The page calls this when a file it fetched in the background has arrived.
extern "C" EMSCRIPTEN_KEEPALIVE void storyplayer_wake()
{
    sdl::web::Wake();
}
