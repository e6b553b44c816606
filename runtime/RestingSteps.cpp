#include "runtime/RestingSteps.h"

#include <algorithm>
#include <limits>

#include "runtime/FixedStepPacer.h"
#include "runtime/Scene.h"

namespace rt {

namespace {
// Farther than any wait a loop takes at once; a deadline past it counts as none.
constexpr int64_t kStepsAheadAtMost = int64_t(60) * 60 * 60;
} // namespace

double RestsUntilRealTime(const Scene& scene, FixedStepPacer& pacer, float stepSeconds)
{
    if (!pacer.IsStarted())
        return pacer.Now();
    const int64_t quiet = scene.QuietStepsAhead(stepSeconds, kStepsAheadAtMost);
    if (quiet >= kStepsAheadAtMost)
        return std::numeric_limits<double>::infinity();
    return pacer.DueTime(quiet);
}

int64_t TakeStepsDueAtRest(Scene& scene, FixedStepPacer& pacer, float stepSeconds, int64_t most)
{
    const int64_t due = std::min(pacer.CountDueNow(), most);
    if (due <= 0)
        return 0;
    const int64_t quiet = scene.QuietStepsAhead(stepSeconds, due);
    scene.StepQuietly(stepSeconds, quiet);
    pacer.TakeSteps(quiet);
    return quiet;
}

} // namespace rt
