#pragma once

// Hands the pointer to the objects under it, once a frame before the per-frame steps (Scene.h).
//
// - Hover: as the object under the pointer (PointerHitTest.h) changes, the receivers on the
//   objects no longer on its chain of parents hear PointerLeave and those newly on it hear
//   PointerEnter, innermost first, leaves before enters.
// - Press: when a button goes down, the nearest receiver up the chain that takes presses hears
//   PointerDown and becomes the press target; when it comes up, the press target hears
//   PointerUp and, for the left button only, PointerClick if the nearest such receiver under the
//   pointer is still the press target. Only the left button clicks.
// - Drag: while the button is held and the pointer has moved farther than dragThreshold from
//   where it went down, the nearest receiver up from there that takes drags hears Drag each frame
//   the pointer moves. A drag taken by anything but the press target cancels the click.
// - Wheel: the nearest receiver up the chain that takes the wheel hears Scroll.
//
// Every receiver on an object hears its events, in the order they were attached. Hidden objects
// hear nothing; a handler may hide or destroy objects, and each receiver is checked before it is
// called.

#include <array>
#include <vector>

#include "runtime/Input.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"

namespace rt {

struct PointerEvent;
class PointerReceiver;

class PointerRouter final : public FrameSystem {
public:
    // Pixels the pointer may wander while held before it counts as a drag.
    float dragThreshold = 10;

    void BeforeFrameSteps(Scene& scene) override;

    // The object under the pointer at the last routing; nullptr over nothing.
    ScreenObject* HoveredObject() const { return m_hovered.Get(); }

private:
    struct Press {
        bool held = false;
        bool dragging = false;
        bool clickCancelled = false;
        Vec2 position;
        ObjectRef<ScreenObject> target;       // hears down, up and click
        ObjectRef<ScreenObject> dragTarget;   // hears drags
    };

    void UpdateHover(ScreenObject* hit, const PointerEvent& event);
    void PressButton(PointerButton button, ScreenObject* hit, PointerEvent event);
    void DragHeld(PointerButton button, PointerEvent event);
    void ReleaseButton(PointerButton button, const ObjectRef<ScreenObject>& hit, PointerEvent event);
    void RouteWheel(ScreenObject* hit, PointerEvent event);

    ObjectRef<ScreenObject> m_hovered;
    std::vector<ObjectRef<ScreenObject>> m_hoverChain;   // the hovered object, then its parents
    std::array<Press, static_cast<size_t>(PointerButton::Count)> m_presses;
    Vec2 m_lastPosition;
    bool m_hasLastPosition = false;
};

// Adds a pointer router to the scene's systems and gives it back.
PointerRouter& InstallPointerRouter(Scene& scene);

} // namespace rt
