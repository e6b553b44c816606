#pragma once

// The sizes below which a text or a control is not readable or not touchable on the screen it
// is shown on. They are this game's own rule, chosen for the screens it is played on:
//
// - On a phone (rt::ScreenShape::isSmall) the logical screen's shorter side, 1080 pixels, spans
//   about 390 CSS pixels, so a CSS pixel is about 2.77 logical ones. Text stays at 12 CSS
//   pixels or more (34 logical), the story's lines at 16 (46), and whatever takes a finger
//   offers it 44x44 CSS pixels (124 logical), as the platforms' own guidelines ask.
// - A tall screen that is not a phone (a tablet held upright, a tall desktop window) keeps the
//   phone's text sizes too: its arrangement is the phone's.
// - A wide desktop window keeps text at 12 pixels or more of the default 1280x720 window, two
//   thirds of a logical pixel each (18 logical).

#include <algorithm>

#include "runtime/Math.h"
#include "runtime/ScreenShape.h"

namespace sizes {

inline constexpr float kPhoneText = 34;
inline constexpr float kPhoneStoryText = 46;
inline constexpr float kPhoneTouch = 124;
inline constexpr float kDesktopText = 18;

// A CSS pixel of the phone, in logical pixels; what the authors' proof measures with.
inline constexpr float kLogicalPerPhonePoint = 1080.0f / 390.0f;

// The smallest text the shape shows.
inline float SmallestText(const rt::ScreenShape& shape)
{
    return shape.isSmall || shape.IsPortrait() ? kPhoneText : kDesktopText;
}

// A text of `size` in the wide desktop window, as large as the shape needs it.
inline float Text(const rt::ScreenShape& shape, float size)
{
    return std::max(size, SmallestText(shape));
}

// The side of the smallest square a finger is offered on this shape; 0 where a mouse points.
inline float SmallestTouch(const rt::ScreenShape& shape)
{
    return shape.isSmall ? kPhoneTouch : 0;
}

// `area` grown about its centre to the shape's touch size where it is smaller.
inline rt::Rect TouchArea(const rt::ScreenShape& shape, rt::Rect area)
{
    const float side = SmallestTouch(shape);
    const float width = std::max(area.width, side), height = std::max(area.height, side);
    return {area.x - (width - area.width) / 2, area.y - (height - area.height) / 2, width, height};
}

} // namespace sizes
