#pragma once

// The desktop's frame loop, the counterpart of the page's (web/BrowserFrameLoop.h). In a window
// the logic steps at its fixed rate against the real clock (rt::FixedStepPacer): a late frame
// catches up at most mostStepsAtOnce steps, and a frame is drawn only when it shows something
// new. While nothing can change before a known step or an input (runtime/Scene.h), the window
// waits for either and the scene's clock then catches up, as if every step had run; a window
// playing a replay never rests. Headless one step is taken a frame, as fast as it can.

#include <functional>
#include <optional>

namespace rt {
class Platform;
class Scene;
} // namespace rt

namespace sdl {

class Frontend;

struct DesktopFrameCallbacks {
    // The scene the steps are taken on; a frame's start may replace it (a reload).
    std::function<rt::Scene&()> scene;
    // At the start of every frame, before any rest (the authors' watch looks at its folders).
    std::function<void()> startFrame;
    // After the wait for the frame's steps, before the input is read (a second start's request
    // to come forward is answered here).
    std::function<void()> beforeInput;
    // Before each step, with its number from 1 (a replay's input for that step).
    std::function<void(long step)> beforeStep;
    // Mirrors the sound and draws the screen (when it changed); true when a frame was shown.
    std::function<bool()> present;
    // After each frame (a headless watch waits on its folders here instead of spinning).
    std::function<void()> endFrame;
    // Counts what ran: steps taken (quiet ones of a rest too), and each pass of the loop with
    // its work (steps and drawing, not the waits) and whether it drew.
    std::function<void(int steps)> countSteps;
    std::function<void(double workSeconds, bool drawn)> countFrame;
};

struct DesktopFrameSettings {
    double stepSeconds = 1.0 / 60;
    int mostStepsAtOnce = 5;
    // Stop after this many steps; none: until the platform is asked to quit.
    std::optional<long> frames;
    // Steps against the real clock (a window); otherwise one step a frame, as fast as it can.
    bool paced = true;
    // Rests while nothing moves (a window, unless a replay plays: its steps all run).
    bool rests = true;
    // A rest lasts at most this long (a watching window still looks at its folders); none: as
    // long as nothing moves.
    std::optional<double> longestRestSeconds;
};

// Runs frames until the platform is asked to quit or the frames are done.
void RunDesktopFrameLoop(Frontend& frontend, rt::Platform& platform, const DesktopFrameCallbacks& callbacks,
                         const DesktopFrameSettings& settings);

} // namespace sdl
