#include "runtime/Light.h"

#include <algorithm>

#include "runtime/Scene.h"

namespace rt {

Colour LightResponse::Apply(Colour light) const
{
    const float taken = std::clamp(strength, 0.0f, 1.0f);
    auto channel = [taken](float value) { return 1.0f - taken * (1.0f - value); };
    return {channel(light.r), channel(light.g), channel(light.b), light.a};
}

// The tween belongs to the light's object and is dropped with it, so the setters may hold the
// light itself: a behaviour lives exactly as long as its object.

TweenHandle FadeIntensity(Light& light, float target, float duration, Ease ease)
{
    Light* faded = &light;
    return light.GetScene().Tweens().TweenFloat(
        light.Object(), "light.intensity", [faded] { return faded->intensity; },
        [faded](float value) { faded->intensity = value; }, target, duration, ease);
}

TweenHandle FadeColour(Light& light, Colour target, float duration, Ease ease)
{
    Light* faded = &light;
    return light.GetScene().Tweens().TweenColour(
        light.Object(), "light.colour", [faded] { return faded->colour; },
        [faded](Colour value) { faded->colour = value; }, target, duration, ease);
}

} // namespace rt
