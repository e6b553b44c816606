#include "runtime/widgets/Scrollbar.h"

#include <algorithm>

#include "runtime/ScreenObject.h"

namespace rt {

void Scrollbar::SetValue(float newValue)
{
    Set(newValue, true);
}

void Scrollbar::SetValueWithoutNotify(float newValue)
{
    Set(newValue, false);
}

void Scrollbar::SetSize(float newSize)
{
    size = std::clamp(newSize, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::Set(float newValue, bool notify)
{
    float constrained = std::clamp(newValue, 0.0f, 1.0f);
    bool changed = constrained != value;
    value = constrained;
    UpdateVisuals();
    if (changed && notify)
        onValueChanged.Invoke(value);
}

Scrollbar::Track Scrollbar::Measure() const
{
    Rect rect = Object().LocalRect();
    float length = LengthAlong(rect, axis);
    return {StartAlong(rect, axis), length, length * std::clamp(size, 0.0f, 1.0f)};
}

void Scrollbar::UpdateVisuals()
{
    if (!handleRect || !Object().HasRect())
        return;
    Track track = Measure();
    float handleStart = track.start + (track.length - track.handleLength) * std::clamp(value, 0.0f, 1.0f);
    PlaceSpan(*handleRect, Object(), axis, handleStart, handleStart + track.handleLength);
}

float Scrollbar::ValueForCentre(float centre) const
{
    Track track = Measure();
    float travel = track.length - track.handleLength;
    if (travel <= 0)
        return value;
    return (centre - track.handleLength / 2 - track.start) / travel;
}

void Scrollbar::PointerDown(const PointerEvent& event)
{
    InteractiveWidget::PointerDown(event);
    if (event.button != PointerButton::Left || !IsInteractable() || !Object().HasRect())
        return;
    auto local = ScreenToLocalPoint(Object(), event.position);
    if (!local)
        return;
    Track track = Measure();
    float handleStart = track.start + (track.length - track.handleLength) * value;
    float along = Along(*local, axis);
    if (along >= handleStart && along <= handleStart + track.handleLength) {
        m_grabOffset = along - (handleStart + track.handleLength / 2);
    } else {
        m_grabOffset = 0;
        SetValue(ValueForCentre(along));
    }
}

void Scrollbar::Drag(const PointerEvent& event)
{
    if (event.button != PointerButton::Left || !IsInteractable() || !Object().HasRect())
        return;
    if (auto local = ScreenToLocalPoint(Object(), event.position))
        SetValue(ValueForCentre(Along(*local, axis) - m_grabOffset));
}

void Scrollbar::FrameStep()
{
    InteractiveWidget::FrameStep();
    UpdateVisuals();
}

} // namespace rt
