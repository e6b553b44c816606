#include "runtime/Math.h"

#include <numbers>

namespace rt {

Mat4 Mat4::Translation(Vec3 t)
{
    Mat4 result;
    result.m[3] = {t.x, t.y, t.z, 1};
    return result;
}

Mat4 Mat4::Scale(Vec3 s)
{
    Mat4 result;
    result.m[0][0] = s.x;
    result.m[1][1] = s.y;
    result.m[2][2] = s.z;
    return result;
}

Mat4 Mat4::RotationEuler(Vec3 degrees)
{
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    float cx = std::cos(degrees.x * toRadians), sx = std::sin(degrees.x * toRadians);
    float cy = std::cos(degrees.y * toRadians), sy = std::sin(degrees.y * toRadians);
    float cz = std::cos(degrees.z * toRadians), sz = std::sin(degrees.z * toRadians);
    Mat4 rx, ry, rz;
    rx.m[1] = {0, cx, sx, 0};
    rx.m[2] = {0, -sx, cx, 0};
    ry.m[0] = {cy, 0, -sy, 0};
    ry.m[2] = {sy, 0, cy, 0};
    rz.m[0] = {cz, sz, 0, 0};
    rz.m[1] = {-sz, cz, 0, 0};
    return ry * rx * rz;
}

Mat4 Mat4::Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane)
{
    float f = 1.0f / std::tan(verticalFovDegrees * std::numbers::pi_v<float> / 360.0f);
    Mat4 result;
    result.m[0] = {f / aspect, 0, 0, 0};
    result.m[1] = {0, f, 0, 0};
    result.m[2] = {0, 0, (farPlane + nearPlane) / (nearPlane - farPlane), -1};
    result.m[3] = {0, 0, 2 * farPlane * nearPlane / (nearPlane - farPlane), 0};
    return result;
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    Vec3 forward = Normalised(target - eye);
    Vec3 right = Normalised(Cross(forward, up));
    Vec3 trueUp = Cross(right, forward);
    Mat4 result;
    result.m[0] = {right.x, trueUp.x, -forward.x, 0};
    result.m[1] = {right.y, trueUp.y, -forward.y, 0};
    result.m[2] = {right.z, trueUp.z, -forward.z, 0};
    result.m[3] = {-Dot(right, eye), -Dot(trueUp, eye), Dot(forward, eye), 1};
    return result;
}

Vec3 Mat4::TransformPoint(Vec3 p) const
{
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::TransformVector(Vec3 v) const
{
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Vec3 Mat4::Project(Vec3 p, float* w) const
{
    Vec3 result = TransformPoint(p);
    float homogeneous = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    if (w)
        *w = homogeneous;
    if (homogeneous != 0)
        result = result * (1.0f / homogeneous);
    return result;
}

Mat4 operator*(const Mat4& a, const Mat4& b)
{
    Mat4 result;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k][row] * b.m[column][k];
            result.m[column][row] = sum;
        }
    return result;
}

Mat4 Mat4::Inverse() const
{
    // Gauss-Jordan elimination on a row-major copy; the matrices here are small and few.
    float a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            a[row][column] = m[column][row];
            a[row][column + 4] = row == column ? 1.0f : 0.0f;
        }
    for (int pivot = 0; pivot < 4; ++pivot) {
        int best = pivot;
        for (int row = pivot + 1; row < 4; ++row)
            if (std::fabs(a[row][pivot]) > std::fabs(a[best][pivot]))
                best = row;
        if (a[best][pivot] == 0)
            return Identity();
        if (best != pivot)
            for (int column = 0; column < 8; ++column)
                std::swap(a[pivot][column], a[best][column]);
        float scale = 1.0f / a[pivot][pivot];
        for (int column = 0; column < 8; ++column)
            a[pivot][column] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == pivot)
                continue;
            float factor = a[row][pivot];
            for (int column = 0; column < 8; ++column)
                a[row][column] -= factor * a[pivot][column];
        }
    }
    Mat4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.m[column][row] = a[row][column + 4];
    return result;
}

} // namespace rt
