#pragma once

// The browser build's frame loop. A page may not block, so the browser calls one frame per
// display refresh (requestAnimationFrame through emscripten_set_main_loop); each frame polls the
// input, runs the fixed logic steps that are due (rt::FixedStepPacer, without sleeping) and
// presents once. While the page is in the background the game stands still and its sound is
// paused.
//
// While the scene rests (nothing can change before a known step or an input, runtime/Scene.h)
// the loop asks for no frame at all: it wakes at a timer set to that step, at any input on the
// page, or when the page is shown again, and the steps that came due meanwhile only advance the
// scene's clock (runtime/RestingSteps.h). A phone's processor then sleeps between the taps.

#include <functional>

namespace rt {
class Scene;
}

namespace sdl::web {

struct FrameCallbacks {
    // The scene the steps are taken on.
    std::function<rt::Scene&()> scene;
    // How long the front end has nothing of its own to do (sdl::Frontend::SecondsUntilOwnChange).
    std::function<double()> secondsUntilOwnChange;
    // Reads what the player did since the last frame.
    std::function<void()> pollInput;
    // Mirrors the sound and draws the screen (when it changed); called once per frame whether a
    // step ran or not.
    std::function<void()> present;
    // True when the loop is to end (the game asked to quit, or failed).
    std::function<bool()> isFinished;
    // Called once when the loop ends.
    std::function<void()> finish;
};

// Never returns: the browser calls the frames from here on. A late frame catches up at most
// mostStepsAtOnce steps, as the desktop loop does.
[[noreturn]] void RunBrowserFrameLoop(FrameCallbacks callbacks, double stepSeconds, int mostStepsAtOnce);

} // namespace sdl::web
