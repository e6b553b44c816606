#pragma once

// The controls a player can press on the screen of the moment, each with its name in the
// current language and where it stands: what the page lays its real buttons over, so that a
// screen reader can find and press them. A control hidden, switched off or covered by another
// screen is not among them.

#include <string>
#include <vector>

#include "runtime/Math.h"

namespace rt {
class Scene;
}

struct AccessibleControl {
    std::string name;
    // Pixels of the screen from its top-left corner, as the page measures.
    rt::Rect area;
    // Where a tap presses it: a point of it that no other control covers.
    rt::Vec2 press;
};

std::vector<AccessibleControl> AccessibleControls(rt::Scene& scene);

// The same as one JSON text for the page: {"language": ..., "screen": [w, h], "controls":
// [{"name", "x", "y", "width", "height", "pressX", "pressY"}, ...]}.
std::string AccessibleControlsJson(rt::Scene& scene);
