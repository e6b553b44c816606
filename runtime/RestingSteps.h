#pragma once

// A loop paced by a FixedStepPacer that lets a resting scene rest (Scene.h): it asks how long it
// may wait before a step can change anything, waits that long or until an input comes, and then
// takes the steps that came due meanwhile as quiet steps, so the scene's clock is where it would
// have been had every step been walked. A step that can change something is never skipped: the
// loop then takes it as it takes any step.

#include <cstdint>

namespace rt {

class FixedStepPacer;
class Scene;

// The real time (as the pacer's clock counts) up to which no step can change anything: the due
// time of the first step that is not quiet, infinity when only an input can wake the scene, and
// the next step's due time when that one is not quiet (nothing to wait for).
double RestsUntilRealTime(const Scene& scene, FixedStepPacer& pacer, float stepSeconds);

// Takes, as quiet steps, the steps that came due since the last one was taken, up to the first
// that is not quiet and at most `most`; the count taken.
int64_t TakeStepsDueAtRest(Scene& scene, FixedStepPacer& pacer, float stepSeconds, int64_t most);

} // namespace rt
