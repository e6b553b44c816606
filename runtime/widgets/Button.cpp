#include "runtime/widgets/Button.h"

namespace rt {

void Button::Click()
{
    if (IsInteractable())
        onClick.Invoke();
}

void Button::PointerClick(const PointerEvent&)
{
    Click();
}

} // namespace rt
