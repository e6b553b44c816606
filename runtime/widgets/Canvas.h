#pragma once

// The root of a drawn layer. A screen canvas lays its objects out in pixels of the logical screen
// (1920x1080 unless the scene's input says otherwise; origin bottom-left, y up): an object's
// world position there IS its screen position. A world canvas holds objects that stand in the
// 3-D world and are seen through the main camera (the cards on the table). World canvases are
// drawn first, then screen canvases by rising sortOrder; within a canvas, parents before
// children and children in order, so later siblings are drawn over earlier ones.

#include "runtime/Behaviour.h"

namespace rt {

class Canvas : public Behaviour {
public:
    Canvas() { SkipFrameSteps(); }

    enum class Space { Screen, World };

    Space space = Space::Screen;
    int sortOrder = 0;
};

} // namespace rt
