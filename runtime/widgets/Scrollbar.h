#pragma once

// A bar whose handle shows which part of a longer whole is in view: size is the handle's share of
// the track, value where it stands (vertical: 0 at the bottom, 1 at the top; horizontal: 0 at
// the left, 1 at the right). Each frame the handle is sized and placed along the scrollbar's
// rectangle; across it, it keeps its own size and place. Dragging the handle moves it with the
// pointer; pressing the track beside it brings its centre to the pointer.

#include "runtime/widgets/InteractiveWidget.h"
#include "runtime/widgets/Signal.h"
#include "runtime/widgets/WidgetGeometry.h"

namespace rt {

class ScreenObject;

class Scrollbar : public InteractiveWidget {
public:
    Axis axis = Axis::Vertical;
    float value = 0;
    float size = 0.2f;
    Signal<float> onValueChanged;
    ScreenObject* handleRect = nullptr;

    // --- Value and size, both kept in 0..1
    float GetValue() const { return value; }
    // Notifies onValueChanged only when the value changes.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    float GetSize() const { return size; }
    void SetSize(float newSize);

    // Places the handle for the current value and size now, instead of at the next frame.
    void UpdateVisuals();

    void PointerDown(const PointerEvent& event) override;
    void Drag(const PointerEvent& event) override;
    // A scrollbar that is not interactable only shows where the view is: a press on it goes to
    // what lies beneath (the list it shows, which a drag scrolls).
    bool TakesPress() const override { return interactable; }

protected:
    void FrameStep() override;

private:
    struct Track {
        float start, length, handleLength;
    };
    Track Measure() const;
    void Set(float newValue, bool notify);
    // The value that puts the handle's centre at a point along the track.
    float ValueForCentre(float centre) const;

    float m_grabOffset = 0;   // from the handle's centre to where the pointer took it
};

} // namespace rt
