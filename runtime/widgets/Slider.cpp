#include "runtime/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "runtime/ScreenObject.h"
#include "runtime/widgets/WidgetGeometry.h"

namespace rt {

void Slider::SetValue(float newValue)
{
    Set(newValue, true);
}

void Slider::SetValueWithoutNotify(float newValue)
{
    Set(newValue, false);
}

float Slider::NormalizedValue() const
{
    if (maxValue == minValue)
        return 0;
    return std::clamp((Constrained(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized)
{
    SetValue(Lerp(minValue, maxValue, std::clamp(normalized, 0.0f, 1.0f)));
}

float Slider::Constrained(float candidate) const
{
    float low = std::min(minValue, maxValue);
    float high = std::max(minValue, maxValue);
    float constrained = std::clamp(candidate, low, high);
    if (!wholeNumbers)
        return constrained;
    // Rounding may step out of bounds that are not whole themselves; stay on a whole number inside.
    float rounded = std::round(constrained);
    if (rounded < low && std::ceil(low) <= high)
        rounded = std::ceil(low);
    else if (rounded > high && std::floor(high) >= low)
        rounded = std::floor(high);
    return rounded;
}

void Slider::Set(float newValue, bool notify)
{
    float constrained = Constrained(newValue);
    bool changed = constrained != value;
    value = constrained;
    UpdateVisuals();
    if (changed && notify)
        onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals()
{
    ScreenObject& track = Object();
    if (!track.HasRect())
        return;
    Rect rect = track.LocalRect();
    float edge = rect.x + rect.width * NormalizedValue();
    if (fillRect)
        PlaceSpan(*fillRect, track, Axis::Horizontal, rect.x, edge);
    if (handleRect) {
        float halfWidth = handleRect->Size().x * std::fabs(handleRect->LocalScale().x) / 2;
        PlaceSpan(*handleRect, track, Axis::Horizontal, edge - halfWidth, edge + halfWidth);
    }
}

void Slider::PointerDown(const PointerEvent& event)
{
    InteractiveWidget::PointerDown(event);
    SetFromPointer(event);
}

void Slider::Drag(const PointerEvent& event)
{
    SetFromPointer(event);
}

void Slider::FrameStep()
{
    InteractiveWidget::FrameStep();
    UpdateVisuals();
}

void Slider::SetFromPointer(const PointerEvent& event)
{
    if (event.button != PointerButton::Left || !IsInteractable() || !Object().HasRect())
        return;
    auto local = ScreenToLocalPoint(Object(), event.position);
    Rect rect = Object().LocalRect();
    if (!local || rect.width <= 0)
        return;
    SetNormalizedValue((local->x - rect.x) / rect.width);
}

} // namespace rt
