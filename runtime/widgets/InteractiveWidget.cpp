#include "runtime/widgets/InteractiveWidget.h"

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Graphic.h"
#include "runtime/widgets/GroupFader.h"

namespace rt {

bool InteractiveWidget::IsInteractable() const
{
    return interactable && GroupFader::AllowsInteraction(Object());
}

void InteractiveWidget::PointerEnter(const PointerEvent&)
{
    m_pointerOver = true;
    ApplyTint();
}

void InteractiveWidget::PointerLeave(const PointerEvent&)
{
    m_pointerOver = false;
    ApplyTint();
}

void InteractiveWidget::PointerDown(const PointerEvent& event)
{
    m_pressed = event.button == PointerButton::Left && IsInteractable();
    ApplyTint();
}

void InteractiveWidget::PointerUp(const PointerEvent& event)
{
    if (event.button == PointerButton::Left)
        m_pressed = false;
    ApplyTint();
}

void InteractiveWidget::FrameStep()
{
    // Interactable may change without a pointer event (a fader above switched off).
    ApplyTint();
}

void InteractiveWidget::DisableStep()
{
    // A hidden widget hears no leave; shown again it starts untouched.
    m_pointerOver = false;
    m_pressed = false;
    ApplyTint();
}

void InteractiveWidget::ApplyTint()
{
    Graphic* graphic = targetGraphic;
    if (!graphic)
        return;
    Colour tint = !IsInteractable() ? disabledTint
                  : m_pressed && m_pointerOver ? pressedTint
                  : m_pointerOver ? highlightedTint
                  : normalTint;
    if (!m_tinted) {
        if (tint == Colour::White())
            return;
        m_baseColour = graphic->colour;
    } else if (graphic->colour != m_writtenColour) {
        // Someone else (a tween, the game) gave the graphic a colour: that is the new base.
        m_baseColour = graphic->colour;
    }
    Colour tinted{m_baseColour.r * tint.r, m_baseColour.g * tint.g, m_baseColour.b * tint.b, m_baseColour.a * tint.a};
    graphic->colour = tinted;
    m_writtenColour = tinted;
    m_tinted = true;
}

} // namespace rt
