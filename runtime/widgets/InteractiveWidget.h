#pragma once

// What buttons, toggles, sliders and scrollbars share: whether they react to the pointer, and the
// tint their target graphic takes while the pointer is over them, presses them, or they are off.
// The tints multiply the graphic's own colour and are all white unless the layout asks for
// feedback, so a widget looks exactly as laid out by default.

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/pointer/PointerReceiver.h"

namespace rt {

class Graphic;

class InteractiveWidget : public Behaviour, public PointerReceiver {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Colour normalTint = Colour::White();
    Colour highlightedTint = Colour::White();
    Colour pressedTint = Colour::White();
    Colour disabledTint = Colour::White();

    // interactable, and no GroupFader on the object or above it has interactable off.
    bool IsInteractable() const;
    bool IsPointerOver() const { return m_pointerOver; }
    bool IsPressed() const { return m_pressed; }

    // --- Pointer (a widget that overrides one calls this base first)
    void PointerEnter(const PointerEvent& event) override;
    void PointerLeave(const PointerEvent& event) override;
    void PointerDown(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;

protected:
    // A widget that overrides these calls the base too.
    void FrameStep() override;
    void DisableStep() override;

    void ApplyTint();

private:
    bool m_pointerOver = false;
    bool m_pressed = false;
    bool m_tinted = false;     // whether the target graphic's colour is ours now
    Colour m_baseColour;       // its colour before the tint
    Colour m_writtenColour;    // what we last gave it, to see when someone else changed it
};

} // namespace rt
