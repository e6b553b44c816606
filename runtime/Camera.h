#pragma once

// The view of the world: where it is seen from (its object's world transform; it looks along the
// object's -z axis with +y up) and how it is projected onto the logical screen.
//
// Three spaces meet here:
// - world: the right-handed space of the screen objects, y up;
// - screen: pixels of the logical screen, origin at the bottom-left corner, y up;
// - viewport: 0..1 across the view, origin at the bottom-left corner, y up.
// The z of a screen or viewport point is the distance in front of the camera along its forward
// axis; a point behind the camera has a negative z (its x and y are then mirrored and meaningless).

#include <optional>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {

class Scene;
class ScreenObject;

struct Ray {
    Vec3 origin;
    Vec3 direction;   // unit length

    Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    Camera() { SkipFrameSteps(); }

    // --- Settings
    bool isMain = true;
    bool orthographic = false;
    float fieldOfView = 60;       // vertical, degrees; perspective only
    float orthographicSize = 5;   // half the view height in world units; orthographic only
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // The part of the logical screen the view fills, pixels: its size and its bottom-left corner.
    Vec2 screenSize{1920, 1080};
    Vec2 viewOrigin{0, 0};

    // The first live camera shown in the scene that is marked main; nullptr when there is none.
    static Camera* Main(Scene& scene);

    // --- Placement: moves and turns the camera's object so that it stands at eye and looks at
    // target, with no roll relative to up. Works below a moved or turned parent too.
    void SetLookAt(Vec3 eye, Vec3 target, Vec3 up = {0, 1, 0});
    Vec3 Position() const;
    Vec3 Forward() const;
    float Aspect() const;

    // --- Matrices, for a renderer
    // World to camera space (camera at the origin looking along -z).
    Mat4 ViewMatrix() const;
    // Camera space to clip space (-1..1 on all axes inside the view).
    Mat4 ProjectionMatrix() const;

    // --- Conversions
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    // The ray from the near plane through a screen point, for picking objects in the world.
    Ray ScreenPointToRay(Vec2 screen) const;

private:
    struct Frame {
        Vec3 position, right, up, back;
    };
    // The camera's world position and unit axes; scale of the object plays no part in the view.
    Frame WorldFrame() const;
    // Half the view's height and width at a distance in front of the camera.
    Vec2 HalfExtentAt(float distance) const;
};

// The distance along ray at which it meets object's rectangle (see ScreenObject::SetRect), seen
// from either side; nothing when it misses, runs parallel to it, or the object has no rectangle.
std::optional<float> IntersectRect(const Ray& ray, const ScreenObject& object);

} // namespace rt
