#include "runtime/widgets/WidgetGeometry.h"

#include <cmath>
#include <utility>

#include "runtime/Camera.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Canvas.h"

namespace rt {

namespace {
// A line in the object's local space meets its plane z = 0 at this local point.
std::optional<Vec2> MeetPlane(Vec3 origin, Vec3 direction, bool forwardOnly)
{
    if (std::fabs(direction.z) < 1e-9f)
        return std::nullopt;
    float distance = -origin.z / direction.z;
    if (forwardOnly && distance < 0)
        return std::nullopt;
    return Vec2{origin.x + direction.x * distance, origin.y + direction.y * distance};
}
} // namespace

Canvas* CanvasOf(const ScreenObject& object)
{
    for (const ScreenObject* current = &object; current; current = current->Parent())
        if (auto* canvas = current->Get<Canvas>())
            return canvas;
    return nullptr;
}

std::optional<Vec2> ScreenToLocalPoint(const ScreenObject& object, Vec2 screenPoint)
{
    Mat4 toLocal = object.WorldMatrix().Inverse();
    Canvas* canvas = CanvasOf(object);
    if (canvas && canvas->space == Canvas::Space::World) {
        Camera* camera = Camera::Main(object.GetScene());
        if (!camera)
            return std::nullopt;
        Ray ray = camera->ScreenPointToRay(screenPoint);
        return MeetPlane(toLocal.TransformPoint(ray.origin), toLocal.TransformVector(ray.direction), true);
    }
    // On a screen canvas world units are screen pixels; the screen looks down its z axis.
    return MeetPlane(toLocal.TransformPoint({screenPoint.x, screenPoint.y, 0}), toLocal.TransformVector({0, 0, 1}), false);
}

bool ContainsScreenPoint(const ScreenObject& object, Vec2 screenPoint)
{
    if (!object.HasRect())
        return false;
    auto local = ScreenToLocalPoint(object, screenPoint);
    return local && object.LocalRect().Contains(*local);
}

void PlaceSpan(ScreenObject& object, const ScreenObject& reference, Axis axis, float from, float to)
{
    Mat4 toParent = reference.WorldMatrix();
    if (const ScreenObject* parent = object.Parent())
        toParent = parent->WorldMatrix().Inverse() * toParent;
    auto point = [axis](float along) { return axis == Axis::Horizontal ? Vec3{along, 0, 0} : Vec3{0, along, 0}; };
    Vec3 start = toParent.TransformPoint(point(from));
    Vec3 end = toParent.TransformPoint(point(to));
    float startAlong = axis == Axis::Horizontal ? start.x : start.y;
    float endAlong = axis == Axis::Horizontal ? end.x : end.y;
    if (endAlong < startAlong)
        std::swap(startAlong, endAlong);

    Vec3 scale = object.LocalScale();
    float ownScale = axis == Axis::Horizontal ? scale.x : scale.y;
    if (ownScale == 0)
        return;
    Vec2 size = object.Size();
    Vec2 pivot = object.Pivot();
    Vec3 position = object.LocalPosition();
    float length = (endAlong - startAlong) / std::fabs(ownScale);
    if (axis == Axis::Horizontal) {
        size.x = length;
        position.x = startAlong + pivot.x * (endAlong - startAlong);
    } else {
        size.y = length;
        position.y = startAlong + pivot.y * (endAlong - startAlong);
    }
    object.SetRect(size, pivot);
    object.SetLocalPosition(position);
}

} // namespace rt
