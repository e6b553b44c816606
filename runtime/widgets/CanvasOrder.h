#pragma once

// The order the layers of the play screen are drawn in, shared by the drawing and the pointer so
// that what is seen on top is what takes the pointer. World canvases come first, in tree order;
// then screen canvases by rising sortOrder, equal orders in tree order. A canvas inside another
// canvas is a layer of its own: walking the outer layer leaves the inner one's subtree out.

#include <vector>

namespace rt {

class Canvas;
class Scene;
class ScreenObject;

// Every canvas shown in the hierarchy, in drawing order.
std::vector<Canvas*> CanvasesInDrawOrder(Scene& scene);
// Whether the walk of a layer stops at object because it starts a layer of its own.
bool StartsOwnLayer(const ScreenObject& object, const ScreenObject& layerRoot);

} // namespace rt
