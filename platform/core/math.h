#pragma once
// Vector, rotation and box types of the engine (GLM underneath), and the few helpers every
// layer needs. World space: x right, y up, z forward. Angles are in degrees unless a name says
// otherwise.

#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace skewer {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour with float channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

/// A rectangle given by its lower-left corner and size (units of whoever uses it: pixels, canvas
/// units, texture coordinates).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// Axis-aligned box given by its centre and half size.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};

    [[nodiscard]] Vec3 min() const { return center - extents; }
    [[nodiscard]] Vec3 max() const { return center + extents; }
    [[nodiscard]] Vec3 size() const { return extents * 2.0f; }
    /// Grows the box to contain `point`.
    void Encapsulate(Vec3 point);
    /// Grows the box to contain `other`.
    void Encapsulate(const Bounds& other);
    [[nodiscard]] static Bounds FromMinMax(Vec3 min, Vec3 max);
};

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

/// Divides component-wise, giving 0 where the divisor is 0 (a zero scale hides, never explodes).
[[nodiscard]] inline Vec3 SafeDivide(Vec3 a, Vec3 b) {
    return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}

/// Returns the rotation whose forward axis points along `forward` and whose up axis is as
/// close to `up` as possible; identity for a zero `forward`.
[[nodiscard]] Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// Returns the rotation of Euler angles in degrees, applied z, then x, then y.
[[nodiscard]] Quat EulerDegrees(Vec3 degrees);
/// Returns the spherical interpolation from `a` to `b` at `t`, not clamped to 0..1, along the
/// shorter arc.
[[nodiscard]] Quat SlerpUnclamped(Quat a, Quat b, float t);
/// Returns the matrix that scales by `scale`, then rotates by `rotation`, then moves by
/// `position` (translate * rotate * scale, made without multiplying matrices).
[[nodiscard]] Mat4 TrsMatrix(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace skewer
