#pragma once

// What the pointer router tells the objects under the pointer. A behaviour that wants to hear it
// derives from PointerReceiver as well as from Behaviour; the router finds it by dynamic_cast.
//
//     class HistoryEntry : public rt::Behaviour, public rt::PointerReceiver {
//         void PointerClick(const rt::PointerEvent& event) override { ... }
//     };
//
// The router decides who hears what (PointerRouter.h); a handler may hide or destroy objects,
// its own included, and the router checks each receiver is still there before calling it.

#include "runtime/Input.h"
#include "runtime/Math.h"

namespace rt {

class ScreenObject;

struct PointerEvent {
    Vec2 position;                               // screen pixels, origin bottom-left
    PointerButton button = PointerButton::Left;  // for down, up, click and drag
    ScreenObject* hitObject = nullptr;           // the topmost object under the pointer; nullptr over nothing
    Vec2 pressPosition;                          // where the button went down (down, up, click, drag)
    Vec2 delta;                                  // movement since the previous frame
    float wheel = 0;                             // wheel turned this frame (scroll)
};

class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;

    // --- Hover: every receiver on the objects from the one under the pointer up to the root
    virtual void PointerEnter(const PointerEvent&) {}
    virtual void PointerLeave(const PointerEvent&) {}

    // --- Press: the nearest receiver up from the object under the pointer that takes presses
    virtual void PointerDown(const PointerEvent&) {}
    virtual void PointerUp(const PointerEvent&) {}
    virtual void PointerClick(const PointerEvent&) {}
    // --- Drag: the nearest receiver up from where the button went down that takes drags
    virtual void Drag(const PointerEvent&) {}

    // --- Wheel: the nearest receiver up from the object under the pointer that takes it
    virtual void Scroll(const PointerEvent&) {}

    // Which of the events above stop at this receiver. One that only watches the hover says no
    // to presses, so that they go on up to a button above it; a scroll view takes drags but not
    // presses, so that a click inside it still reaches a button around it, and a button takes
    // presses but not drags, so that dragging across the buttons in a scroll view scrolls it.
    virtual bool TakesPress() const { return true; }
    virtual bool TakesDrag() const { return true; }
    virtual bool TakesScroll() const { return false; }
};

} // namespace rt
