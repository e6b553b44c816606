#include "runtime/widgets/Toggle.h"

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Graphic.h"

namespace rt {

void Toggle::SetIsOn(bool on)
{
    if (on == isOn)
        return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    isOn = on;
    ShowCheckmark();
}

void Toggle::PointerClick(const PointerEvent&)
{
    if (IsInteractable())
        SetIsOn(!isOn);
}

void Toggle::EnableStep()
{
    ShowCheckmark();
}

void Toggle::FrameStep()
{
    InteractiveWidget::FrameStep();
    // The layout or the game may set isOn directly.
    ShowCheckmark();
}

void Toggle::ShowCheckmark()
{
    if (!checkmark)
        return;
    ScreenObject& mark = checkmark->Object();
    if (&mark == &Object() || Object().IsDescendantOf(mark))
        checkmark->rendererEnabled = isOn;
    else
        mark.SetShown(isOn);
}

} // namespace rt
