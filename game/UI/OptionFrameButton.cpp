#include "game/UI/OptionFrameButton.h"

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Picture.h"

void OptionFrameButton::EnableStep()
{
    // Known only after the first start; a button shown again after that comes back unframed even
    // if the pointer left it while it was hidden.
    if (frame != nullptr)
        frame->Object().Hide();
}

void OptionFrameButton::StartStep()
{
    const rt::Picture* face = Object().Get<rt::Picture>();
    for (rt::Picture* picture : Object().FindAllInDescendants<rt::Picture>())
        if (picture != face)
            frame = picture;
    if (frame != nullptr)
        frame->Object().Hide();
}

void OptionFrameButton::PointerEnter(const rt::PointerEvent&)
{
    if (frame != nullptr)
        frame->Object().Show();
}

void OptionFrameButton::PointerLeave(const rt::PointerEvent&)
{
    if (frame != nullptr)
        frame->Object().Hide();
}
