#include "game/UI/SliderController.h"

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Scrollbar.h"
#include "runtime/widgets/Slider.h"

void SliderController::StartStep()
{
    slider = Object().Get<rt::Slider>();
}

void SliderController::FrameStep()
{
    // The slider's change notice comes back through OnMoveHandle with the same value, which the
    // scrollbar already has, so the round trip ends there.
    if (slider != nullptr && scrollbar != nullptr)
        slider->SetValue(scrollbar->GetValue());
}

void SliderController::OnMoveHandle()
{
    if (slider != nullptr && scrollbar != nullptr)
        scrollbar->SetValue(slider->GetValue());
}
