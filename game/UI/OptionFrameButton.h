#pragma once

// Shows a frame around a button while the pointer is over it.

#include "runtime/Behaviour.h"
#include "runtime/pointer/PointerReceiver.h"

namespace rt {
class Picture;
}

class OptionFrameButton : public rt::Behaviour, public rt::PointerReceiver {
public:
    // Shows the frame.
    void PointerEnter(const rt::PointerEvent& event) override;
    // Hides it.
    void PointerLeave(const rt::PointerEvent& event) override;
    // It only watches the hover: presses go on to the button.
    bool TakesPress() const override { return false; }
    bool TakesDrag() const override { return false; }

protected:
    // Each time the button is shown, its frame starts hidden.
    void EnableStep() override;
    // Finds the frame: the button's picture that is not its face.
    void StartStep() override;

private:
    rt::Picture* frame = nullptr;
};
