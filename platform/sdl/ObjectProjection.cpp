#include "platform/sdl/ObjectProjection.h"

#include "platform/sdl/LogicalScreen.h"
#include "runtime/Camera.h"
#include "runtime/ScreenObject.h"

namespace sdl {

ObjectProjection::ObjectProjection(const rt::ScreenObject& object, const rt::Camera* camera)
    : m_world(object.WorldMatrix()), m_camera(camera)
{
}

std::optional<ScreenPoint> ObjectProjection::Project(rt::Vec2 local) const
{
    rt::Vec3 world = m_world.TransformPoint({local.x, local.y, 0});
    if (!m_camera)
        return ScreenPoint{world.x, kLogicalHeight - world.y};
    rt::Vec3 screen = m_camera->WorldToScreenPoint(world);
    if (!(screen.z > 0))
        return std::nullopt;
    // The camera reports pixels of its own idea of the screen; the renderer draws logical ones.
    float scaleX = m_camera->screenSize.x > 0 ? kLogicalWidth / m_camera->screenSize.x : 1.0f;
    float scaleY = m_camera->screenSize.y > 0 ? kLogicalHeight / m_camera->screenSize.y : 1.0f;
    return ScreenPoint{screen.x * scaleX, kLogicalHeight - screen.y * scaleY};
}

} // namespace sdl
