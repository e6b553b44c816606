#pragma once

// Where the pointer meets an interface object, and placing one object's rectangle in another's
// space: what the hit test, the slider, the scrollbar, the scroll view and the stack share.

#include <optional>

#include "runtime/Math.h"

namespace rt {

class Canvas;
class ScreenObject;

enum class Axis { Horizontal, Vertical };

inline float Along(Vec2 point, Axis axis) { return axis == Axis::Horizontal ? point.x : point.y; }
inline float StartAlong(const Rect& rect, Axis axis) { return axis == Axis::Horizontal ? rect.x : rect.y; }
inline float LengthAlong(const Rect& rect, Axis axis) { return axis == Axis::Horizontal ? rect.width : rect.height; }

// The canvas an object is drawn on: the nearest one on it or above it; nullptr for none.
Canvas* CanvasOf(const ScreenObject& object);

// The point of the object's plane (its local z = 0) under a screen point, in the object's local
// units. A screen canvas (or no canvas) is seen straight on; a world canvas through the main
// camera. Nothing when no camera sees a world canvas, or the view runs along the plane.
std::optional<Vec2> ScreenToLocalPoint(const ScreenObject& object, Vec2 screenPoint);
// Whether a screen point falls in the object's rectangle; false for an object without one.
bool ContainsScreenPoint(const ScreenObject& object, Vec2 screenPoint);

// Sizes and moves object along one axis so that its rectangle spans from..to in reference's
// local space, leaving the other axis alone. The two must not be turned against each other.
void PlaceSpan(ScreenObject& object, const ScreenObject& reference, Axis axis, float from, float to);

} // namespace rt
