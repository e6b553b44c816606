#pragma once

// A window onto content taller than itself, scrolled vertically. The content's top edge lines up
// with the viewport's top edge at verticalNormalizedPosition 1 and its bottom edge with the
// viewport's bottom edge at 0; content no taller than the viewport stays at the top. The
// viewport (the scroll view's own object unless one is given) should carry a Mask so that what
// lies outside is neither drawn nor clicked, and a graphic that takes the pointer so that the
// wheel finds it. The wheel scrolls while the pointer is over the viewport; dragging the content
// moves it with the pointer. An optional vertical scrollbar follows the position and moves it.

#include <cstddef>
#include <optional>

#include "runtime/Behaviour.h"
#include "runtime/pointer/PointerReceiver.h"

namespace rt {

class ScreenObject;
class Scrollbar;

class ScrollView : public Behaviour, public PointerReceiver {
public:
    ScreenObject* content = nullptr;
    ScreenObject* viewport = nullptr;
    Scrollbar* verticalScrollbar = nullptr;
    float verticalNormalizedPosition = 1;
    // Pixels the content moves per unit of the wheel.
    float scrollSensitivity = 40;

    void SetVerticalNormalizedPosition(float position);
    // How far the content can move: how much taller it is than the viewport, 0 when it fits.
    float ScrollableHeight() const;
    // Places the content (and the scrollbar's handle) for the current position now.
    void UpdateLayout();
    // Before the content is laid out anew in other sizes (the screen takes another shape): the
    // child at the viewport's top, and how far into it, stays there once the new sizes are in,
    // rather than the same share of the whole.
    void KeepTopChildInPlace();

    // --- Pointer: drags and the wheel; presses go on to what lies around it
    void Scroll(const PointerEvent& event) override;
    void Drag(const PointerEvent& event) override;
    bool TakesPress() const override { return false; }
    bool TakesScroll() const override { return true; }

protected:
    // Hooked at once, so that a drag of the scrollbar in the very first frame already scrolls.
    void EnableStep() override { ListenToScrollbar(); }
    void FrameStep() override { UpdateLayout(); }

private:
    ScreenObject& Viewport() const;
    void ListenToScrollbar();
    void MoveBy(float pixels);   // positive moves the content up, towards its end

    Scrollbar* m_listenedScrollbar = nullptr;
    struct Anchor {
        size_t child;
        float fraction;   // of its height, from its top
    };
    std::optional<Anchor> m_anchor;
};

} // namespace rt
