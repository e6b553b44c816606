#pragma once

// A value between minValue and maxValue chosen by dragging along the slider's rectangle, left
// (minValue) to right (maxValue). Each frame the slider lays out its fill, stretched from its
// left edge to the value, and centres its handle on the value; both keep their height and
// vertical place, and must not be turned against the slider.

#include "runtime/widgets/InteractiveWidget.h"
#include "runtime/widgets/Signal.h"

namespace rt {

class ScreenObject;

class Slider : public InteractiveWidget {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Signal<float> onValueChanged;
    ScreenObject* fillRect = nullptr;
    ScreenObject* handleRect = nullptr;

    // --- Value, kept between the bounds (and whole when wholeNumbers)
    float GetValue() const { return value; }
    // Notifies onValueChanged only when the value changes.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // 0 at minValue, 1 at maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    // Places the fill and the handle for the current value now, instead of at the next frame.
    void UpdateVisuals();

    void PointerDown(const PointerEvent& event) override;
    void Drag(const PointerEvent& event) override;

protected:
    void FrameStep() override;

private:
    float Constrained(float candidate) const;
    void Set(float newValue, bool notify);
    void SetFromPointer(const PointerEvent& event);
};

} // namespace rt
