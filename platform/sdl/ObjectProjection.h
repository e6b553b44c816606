#pragma once

// Where a point of a screen object's own space lands on the logical screen, in SDL's pixels
// (origin top-left, y down). Objects of a screen canvas are placed in screen pixels already;
// objects of a world canvas are seen through the camera.

#include <optional>

#include "runtime/Math.h"

namespace rt {
class Camera;
class ScreenObject;
} // namespace rt

namespace sdl {

struct ScreenPoint {
    float x = 0;
    float y = 0;
};

class ObjectProjection {
public:
    // camera: nullptr for a screen canvas; screenHeight: the logical screen's, pixels.
    ObjectProjection(const rt::ScreenObject& object, const rt::Camera* camera, float screenHeight);

    // None for a point behind the camera, which has no place on the screen.
    std::optional<ScreenPoint> Project(rt::Vec2 local) const;

private:
    rt::Mat4 m_world;
    const rt::Camera* m_camera;   // not owned
    float m_screenHeight;
};

} // namespace sdl
