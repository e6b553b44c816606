#pragma once

// Clips the drawing (and the pointer) of everything below to this object's rectangle: the
// viewport of a scroll view.

#include "runtime/Behaviour.h"

namespace rt {

class Mask : public Behaviour {
public:
    Mask() { SkipFrameSteps(); }
};

} // namespace rt
