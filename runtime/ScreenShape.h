#pragma once

// The logical screen the play screen is laid out on, chosen from the shape of the window (or
// the page) it is shown in, and the arrangement that follows it.
//
// A window wider than it is tall gets the 1920x1080 screen every landscape position is given
// in, letterboxed when its proportions differ. A taller window gets a screen 1080 pixels wide
// whose height follows the window's proportions, so a phone held upright is filled instead of
// showing a strip across its middle. Between 3:4 and 9:20 the screen fills the window exactly;
// beyond them it is letterboxed too, since the portrait layout is drawn for that range.
//
// A small screen (one held in the hand) gets phone sizes in either arrangement: larger text and
// touch areas, sized for the shorter side of a phone (about 390 CSS pixels).

#include <functional>
#include <utility>
#include <vector>

#include "runtime/Math.h"
#include "runtime/ScreenObject.h"

namespace rt {

struct ScreenShape {
    Vec2 size{1920, 1080};   // the logical screen, pixels
    bool isSmall = false;    // phone sizes

    bool IsPortrait() const { return size.y > size.x; }
    friend bool operator==(const ScreenShape&, const ScreenShape&) = default;
};

inline constexpr Vec2 kLandscapeScreen{1920, 1080};
inline constexpr float kPortraitWidth = 1080;
inline constexpr float kPortraitShortest = 1440;   // 3:4, a tablet held upright
inline constexpr float kPortraitTallest = 2400;    // 9:20, the tallest phones
// A screen whose shorter side is under this many CSS pixels is held in the hand.
inline constexpr float kSmallScreenSide = 500;

// The shape for a window of `points` CSS pixels (on the desktop, pixels at 96 dots an inch).
ScreenShape ShapeForWindow(Vec2 points);

// What lays out the play screen for its shape: each arranger places some objects for a shape,
// and runs once when it is added and again whenever the shape changes, in the order they were
// added (so a parent is placed before the children measured from it). Only positions, sizes
// and the like change: nothing is made anew, so the line, the open panel, the scroll position,
// routines and tweens go on as they were.
class Arrangement {
public:
    using Arranger = std::function<void(const ScreenShape&)>;

    const ScreenShape& Shape() const { return m_shape; }
    // Runs arrange for the shape in force now, and for every later one while owner lives.
    void Add(ScreenObject& owner, Arranger arrange);
    // Takes the shape; when it differs from the one in force, every arranger of a live owner
    // runs. True when it changed.
    bool Follow(const ScreenShape& shape);
    size_t Count() const { return m_arrangers.size(); }

private:
    ScreenShape m_shape;
    std::vector<std::pair<ObjectRef<ScreenObject>, Arranger>> m_arrangers;
};

} // namespace rt
