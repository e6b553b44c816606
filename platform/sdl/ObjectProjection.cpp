#include "platform/sdl/ObjectProjection.h"

#include "runtime/Camera.h"
#include "runtime/ScreenObject.h"

namespace sdl {

ObjectProjection::ObjectProjection(const rt::ScreenObject& object, const rt::Camera* camera, float screenHeight)
    : m_world(object.WorldMatrix()), m_camera(camera), m_screenHeight(screenHeight)
{
}

std::optional<ScreenPoint> ObjectProjection::Project(rt::Vec2 local) const
{
    rt::Vec3 world = m_world.TransformPoint({local.x, local.y, 0});
    if (!m_camera)
        return ScreenPoint{world.x, m_screenHeight - world.y};
    rt::Vec3 screen = m_camera->WorldToScreenPoint(world);
    if (!(screen.z > 0))
        return std::nullopt;
    // The camera reports pixels of the logical screen (its view may fill only a part of it).
    return ScreenPoint{screen.x, m_screenHeight - screen.y};
}

} // namespace sdl
