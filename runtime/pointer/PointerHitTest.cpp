#include "runtime/pointer/PointerHitTest.h"

#include <optional>
#include <vector>

#include "runtime/Camera.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/CanvasOrder.h"
#include "runtime/widgets/Graphic.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Mask.h"
#include "runtime/widgets/WidgetGeometry.h"

namespace rt {

namespace {

bool LetsPointerThrough(const ScreenObject& object)
{
    for (GroupFader* fader : object.GetAll<GroupFader>())
        if (!fader->blocksPointer)
            return true;
    return false;
}

bool TakesPointer(const ScreenObject& object)
{
    for (Graphic* graphic : object.GetAll<Graphic>())
        if (graphic->raycastTarget)
            return true;
    return false;
}

// Whether the subtree of object can take the pointer at all: shown, not on its way out, and not
// let through by a fader.
bool MayHit(const ScreenObject& object)
{
    return object.IsShownSelf() && !object.IsDestroyPending() && !LetsPointerThrough(object);
}

// A layer inside another layer also answers to the faders and masks of the objects above it.
template <typename Clips>
bool OpenAbove(const ScreenObject& layerRoot, const Clips& clips)
{
    for (const ScreenObject* above = layerRoot.Parent(); above; above = above->Parent()) {
        if (LetsPointerThrough(*above))
            return false;
        if (above->Get<Mask>() && above->HasRect() && !clips(*above))
            return false;
    }
    return true;
}

class ScreenLayerHitTest {
public:
    ScreenLayerHitTest(const ScreenObject& layerRoot, Vec2 point) : m_layerRoot(layerRoot), m_point(point) {}

    ScreenObject* Run() const
    {
        if (!OpenAbove(m_layerRoot, [this](const ScreenObject& mask) { return ContainsScreenPoint(mask, m_point); }))
            return nullptr;
        return Walk(m_layerRoot);
    }

private:
    ScreenObject* Walk(const ScreenObject& object) const
    {
        if (!MayHit(object) || StartsOwnLayer(object, m_layerRoot))
            return nullptr;
        if (object.Get<Mask>() && object.HasRect() && !ContainsScreenPoint(object, m_point))
            return nullptr;
        std::vector<ScreenObject*> children = object.Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (ScreenObject* hit = Walk(**child))
                return hit;
        if (TakesPointer(object) && ContainsScreenPoint(object, m_point))
            return const_cast<ScreenObject*>(&object);
        return nullptr;
    }

    const ScreenObject& m_layerRoot;
    Vec2 m_point;
};

class WorldLayerHitTest {
public:
    WorldLayerHitTest(const ScreenObject& layerRoot, const Ray& ray) : m_layerRoot(layerRoot), m_ray(ray) {}

    // Walks in drawing order so that of two hits at the same distance the one drawn later wins.
    void Run(ScreenObject*& nearest, float& nearestDistance) const
    {
        if (!OpenAbove(m_layerRoot, [this](const ScreenObject& mask) { return IntersectRect(m_ray, mask).has_value(); }))
            return;
        Walk(m_layerRoot, nearest, nearestDistance);
    }

private:
    void Walk(const ScreenObject& object, ScreenObject*& nearest, float& nearestDistance) const
    {
        if (!MayHit(object) || StartsOwnLayer(object, m_layerRoot))
            return;
        if (object.Get<Mask>() && object.HasRect() && !IntersectRect(m_ray, object))
            return;
        if (TakesPointer(object))
            if (std::optional<float> distance = IntersectRect(m_ray, object); distance && *distance <= nearestDistance) {
                nearest = const_cast<ScreenObject*>(&object);
                nearestDistance = *distance;
            }
        for (ScreenObject* child : object.Children())
            Walk(*child, nearest, nearestDistance);
    }

    const ScreenObject& m_layerRoot;
    const Ray& m_ray;
};

} // namespace

ScreenObject* HitTest(Scene& scene, Vec2 screenPoint)
{
    std::vector<Canvas*> layers = CanvasesInDrawOrder(scene);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if ((*layer)->space != Canvas::Space::Screen)
            continue;
        if (ScreenObject* hit = ScreenLayerHitTest((*layer)->Object(), screenPoint).Run())
            return hit;
    }
    Camera* camera = Camera::Main(scene);
    if (!camera)
        return nullptr;
    // The world is seen only inside the camera's view; a point beside it touches nothing there.
    const Rect view{camera->viewOrigin.x, camera->viewOrigin.y, camera->screenSize.x, camera->screenSize.y};
    if (!view.Contains(screenPoint))
        return nullptr;
    Ray ray = camera->ScreenPointToRay(screenPoint);
    ScreenObject* nearest = nullptr;
    float nearestDistance = camera->farClipPlane;
    for (Canvas* layer : layers)
        if (layer->space == Canvas::Space::World)
            WorldLayerHitTest(layer->Object(), ray).Run(nearest, nearestDistance);
    return nearest;
}

} // namespace rt
