#include "platform/sdl/desktop/DesktopFrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "platform/sdl/Frontend.h"
#include "runtime/FixedStepPacer.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"

namespace sdl {

void RunDesktopFrameLoop(Frontend& frontend, rt::Platform& platform, const DesktopFrameCallbacks& callbacks,
                         const DesktopFrameSettings& settings)
{
    const std::optional<long>& frames = settings.frames;
    const float stepSeconds = float(settings.stepSeconds);
    rt::SteadyClockSource realClock;
    rt::FixedStepPacer pacer(realClock, settings.stepSeconds, settings.mostStepsAtOnce);
    for (long frame = 0; !platform.IsQuitRequested() && !(frames && frame >= *frames);) {
        callbacks.startFrame();
        if (settings.paced && settings.rests) {
            double latestWake = frames ? pacer.DueTime(*frames - frame - 1) : std::numeric_limits<double>::infinity();
            if (settings.longestRestSeconds)
                latestWake = std::min(latestWake, pacer.Now() + *settings.longestRestSeconds);
            const int64_t rested = frontend.RestWhileNothingMoves(callbacks.scene(), pacer, latestWake);
            frame += long(rested);
            callbacks.countSteps(int(rested));
        }
        const int steps = settings.paced ? pacer.WaitForSteps() : 1;
        const auto started = std::chrono::steady_clock::now();
        callbacks.beforeInput();
        frontend.PollEvents(callbacks.scene(), platform);
        for (int step = 0; step < steps && !(frames && frame >= *frames); ++step) {
            ++frame;
            callbacks.beforeStep(frame);
            callbacks.scene().StepOrRest(stepSeconds);
            callbacks.countSteps(1);
        }
        const bool drawn = callbacks.present();
        callbacks.countFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), drawn);
        callbacks.endFrame();
    }
}

} // namespace sdl
