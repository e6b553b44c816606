#pragma once

// Keeps a slider and a scrollbar in step: the scrollbar's value flows to the slider every frame,
// the slider's to the scrollbar on each change.

#include "runtime/Behaviour.h"

namespace rt {
class Scrollbar;
class Slider;
} // namespace rt

class SliderController : public rt::Behaviour {
public:
    rt::Scrollbar* scrollbar = nullptr;   // given by the layout

    // The handler of the slider's value changes, attached by the layout.
    void OnMoveHandle();

protected:
    // Finds the slider on the same object.
    void StartStep() override;
    // The slider follows the scrollbar (the list scrolled by other means).
    void FrameStep() override;

private:
    rt::Slider* slider = nullptr;
};
