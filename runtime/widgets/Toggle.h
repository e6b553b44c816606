#pragma once

// A switch that a click turns on or off; its checkmark is shown while it is on.

#include "runtime/widgets/InteractiveWidget.h"
#include "runtime/widgets/Signal.h"

namespace rt {

class Toggle : public InteractiveWidget {
public:
    bool isOn = false;
    Signal<bool> onValueChanged;
    // Shown while on. When the checkmark sits on the toggle's own object (or above it), hiding
    // it would hide the toggle too, so only its drawing is switched.
    Graphic* checkmark = nullptr;

    bool IsOn() const { return isOn; }
    // Notifies onValueChanged only when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void PointerClick(const PointerEvent& event) override;
    bool TakesDrag() const override { return false; }

protected:
    void EnableStep() override;
    void FrameStep() override;

private:
    void ShowCheckmark();
};

} // namespace rt
