#pragma once

// A button: a click on it, while it is interactable, calls the handlers of onClick.

#include "runtime/widgets/InteractiveWidget.h"
#include "runtime/widgets/Signal.h"

namespace rt {

class Button : public InteractiveWidget {
public:
    Signal<> onClick;

    // Clicks it as the pointer would: nothing happens while it is not interactable.
    void Click();

    void PointerClick(const PointerEvent& event) override;
    bool TakesDrag() const override { return false; }
};

} // namespace rt
