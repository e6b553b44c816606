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

// How strongly an object and everything below it take the light. By night the table may sink
// into the dark while the cards on it keep faces a player can still read: they take only part of
// the darkening and of the tint, and the rest stays white.
class LightResponse : public Behaviour {
public:
    LightResponse() { SkipFrameSteps(); }

    // 1 takes the light as it is, 0 ignores it.
    float strength = 1;

    // The light as this object receives it, from the light it would receive without this.
    Colour Apply(Colour light) const;
};

// Fades of the light, keys "light.intensity" and "light.colour": a newer fade of the same value
// takes over an older one, while a fade of the other value runs on beside it.
TweenHandle FadeIntensity(Light& light, float target, float duration, Ease ease = Ease::Linear);
TweenHandle FadeColour(Light& light, Colour target, float duration, Ease ease = Ease::Linear);

} // namespace rt
