#pragma once

// The light of the play screen: how bright it is and what colour it has. The front end tints
// what it draws by it; day and night are fades of these two values.

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Tween.h"

namespace rt {

class Light : public Behaviour {
public:
    Light() { SkipFrameSteps(); }

    float intensity = 1;
    Colour colour = Colour::White();
};

// Fades of the light, keys "light.intensity" and "light.colour": a newer fade of the same value
// takes over an older one, while a fade of the other value runs on beside it.
TweenHandle FadeIntensity(Light& light, float target, float duration, Ease ease = Ease::Linear);
TweenHandle FadeColour(Light& light, Colour target, float duration, Ease ease = Ease::Linear);

} // namespace rt
