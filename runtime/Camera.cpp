#include "runtime/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"

namespace rt {

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

// Euler angles (degrees) of a rotation whose columns are the unit axes x, y, z, in the order
// Mat4::RotationEuler applies them (z, then x, then y), so that RotationEuler gives it back.
Vec3 EulerFromAxes(Vec3 x, Vec3 y, Vec3 z)
{
    // With R = Ry * Rx * Rz: R[1][2] = -sin(pitch), R[0][2] / R[2][2] = tan(yaw),
    // R[1][0] / R[1][1] = tan(roll); rows are the y components, columns the axes.
    float sinPitch = std::clamp(-z.y, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(z.x, z.z);
        roll = std::atan2(x.y, y.y);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        yaw = std::atan2(-x.z, x.x);
        roll = 0;
    }
    return Vec3{pitch, yaw, roll} * kDegrees;
}
} // namespace

Camera* Camera::Main(Scene& scene)
{
    for (Camera* camera : scene.FindAll<Camera>())
        if (camera->isMain)
            return camera;
    return nullptr;
}

// --- Placement

void Camera::SetLookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    Vec3 forward = Normalised(target - eye);
    Vec3 right = Normalised(Cross(forward, up));
    if (Length(right) == 0)   // looking along up: any right-hand axis will do
        right = Normalised(Cross(forward, Vec3{0, 0, 1}));
    Vec3 trueUp = Cross(right, forward);
    Vec3 back = -forward;

    ScreenObject& object = Object();
    if (ScreenObject* parent = object.Parent()) {
        // The local rotation is the world one seen from the parent's axes.
        Mat4 parentWorld = parent->WorldMatrix();
        Vec3 parentX = Normalised(parentWorld.TransformVector({1, 0, 0}));
        Vec3 parentY = Normalised(parentWorld.TransformVector({0, 1, 0}));
        Vec3 parentZ = Normalised(parentWorld.TransformVector({0, 0, 1}));
        auto toParent = [&](Vec3 axis) { return Vec3{Dot(axis, parentX), Dot(axis, parentY), Dot(axis, parentZ)}; };
        right = toParent(right);
        trueUp = toParent(trueUp);
        back = toParent(back);
    }
    object.SetLocalRotation(EulerFromAxes(right, trueUp, back));
    object.SetWorldPosition(eye);
}

Camera::Frame Camera::WorldFrame() const
{
    Mat4 world = Object().WorldMatrix();
    return {world.TransformPoint({0, 0, 0}), Normalised(world.TransformVector({1, 0, 0})),
            Normalised(world.TransformVector({0, 1, 0})), Normalised(world.TransformVector({0, 0, 1}))};
}

Vec3 Camera::Position() const
{
    return WorldFrame().position;
}

Vec3 Camera::Forward() const
{
    return -WorldFrame().back;
}

float Camera::Aspect() const
{
    return screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
}

Vec2 Camera::HalfExtentAt(float distance) const
{
    float halfHeight = orthographic ? orthographicSize : distance * std::tan(fieldOfView * kRadians / 2);
    return {halfHeight * Aspect(), halfHeight};
}

// --- Matrices

Mat4 Camera::ViewMatrix() const
{
    Frame frame = WorldFrame();
    Mat4 view;
    view.m[0] = {frame.right.x, frame.up.x, frame.back.x, 0};
    view.m[1] = {frame.right.y, frame.up.y, frame.back.y, 0};
    view.m[2] = {frame.right.z, frame.up.z, frame.back.z, 0};
    view.m[3] = {-Dot(frame.right, frame.position), -Dot(frame.up, frame.position), -Dot(frame.back, frame.position), 1};
    return view;
}

Mat4 Camera::ProjectionMatrix() const
{
    if (!orthographic)
        return Mat4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
    Vec2 half = HalfExtentAt(0);
    Mat4 projection;
    projection.m[0][0] = 1 / half.x;
    projection.m[1][1] = 1 / half.y;
    projection.m[2][2] = -2 / (farClipPlane - nearClipPlane);
    projection.m[3][2] = -(farClipPlane + nearClipPlane) / (farClipPlane - nearClipPlane);
    return projection;
}

// --- Conversions

Vec3 Camera::WorldToViewportPoint(Vec3 world) const
{
    Frame frame = WorldFrame();
    Vec3 relative = world - frame.position;
    float depth = -Dot(relative, frame.back);
    Vec2 half = HalfExtentAt(depth);
    // On the camera's own plane a perspective view has no extent; keep the numbers finite.
    if (half.y == 0)
        return {0.5f, 0.5f, depth};
    return {0.5f + Dot(relative, frame.right) / half.x * 0.5f, 0.5f + Dot(relative, frame.up) / half.y * 0.5f, depth};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const
{
    Frame frame = WorldFrame();
    Vec2 half = HalfExtentAt(viewport.z);
    float across = (viewport.x * 2 - 1) * half.x;
    float upward = (viewport.y * 2 - 1) * half.y;
    return frame.position + frame.right * across + frame.up * upward - frame.back * viewport.z;
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const
{
    return {(screen.x - viewOrigin.x) / screenSize.x, (screen.y - viewOrigin.y) / screenSize.y, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const
{
    return {viewOrigin.x + viewport.x * screenSize.x, viewOrigin.y + viewport.y * screenSize.y, viewport.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const
{
    Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic)
        return {nearPoint, Forward()};
    Vec3 farther = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return {nearPoint, Normalised(farther - nearPoint)};
}

std::optional<float> IntersectRect(const Ray& ray, const ScreenObject& object)
{
    if (!object.HasRect())
        return std::nullopt;
    Mat4 world = object.WorldMatrix();
    Vec3 normal = Normalised(world.TransformVector({0, 0, 1}));
    float facing = Dot(ray.direction, normal);
    // Edge on (a turn of 90 degrees leaves a few 1e-8 of float noise): the plane is not hit.
    if (std::fabs(facing) < 1e-6f)
        return std::nullopt;
    float distance = Dot(world.TransformPoint({0, 0, 0}) - ray.origin, normal) / facing;
    if (distance < 0)
        return std::nullopt;
    Vec3 local = world.Inverse().TransformPoint(ray.PointAt(distance));
    if (!object.LocalRect().Contains({local.x, local.y}))
        return std::nullopt;
    return distance;
}

} // namespace rt
