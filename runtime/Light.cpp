#include "runtime/Light.h"

#include "runtime/Scene.h"

namespace rt {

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
