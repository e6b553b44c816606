#include "runtime/widgets/CanvasOrder.h"

#include <algorithm>

#include "runtime/Scene.h"
#include "runtime/widgets/Canvas.h"

namespace rt {

std::vector<Canvas*> CanvasesInDrawOrder(Scene& scene)
{
    // FindAll gives tree order; a stable sort keeps it among equals.
    std::vector<Canvas*> canvases = scene.FindAll<Canvas>();
    std::erase_if(canvases, [](Canvas* canvas) { return canvas->Object().IsDestroyPending(); });
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        bool aWorld = a->space == Canvas::Space::World;
        bool bWorld = b->space == Canvas::Space::World;
        if (aWorld != bWorld)
            return aWorld;
        return !aWorld && a->sortOrder < b->sortOrder;
    });
    return canvases;
}

bool StartsOwnLayer(const ScreenObject& object, const ScreenObject& layerRoot)
{
    return &object != &layerRoot && object.Get<Canvas>() != nullptr;
}

} // namespace rt
