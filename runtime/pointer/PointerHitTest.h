#pragma once

// Which object the pointer is over. Screen canvases are tried first, topmost layer first (the
// reverse of CanvasOrder.h), and within a layer the reverse of the drawing order: later siblings
// before earlier ones, children before their parent. Then the world canvases, through the main
// camera if there is one: the graphic whose rectangle the pointer's ray meets nearest wins.
//
// An object takes the pointer when it is shown in the hierarchy, carries a Graphic with
// raycastTarget set, and its rectangle holds the point. Whether the graphic is drawn plays no
// part. A Mask clips what lies below it to its rectangle; a GroupFader with blocksPointer off
// lets the pointer through its whole subtree.

#include "runtime/Math.h"

namespace rt {

class Scene;
class ScreenObject;

ScreenObject* HitTest(Scene& scene, Vec2 screenPoint);

} // namespace rt
