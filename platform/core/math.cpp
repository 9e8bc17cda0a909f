#include "platform/core/math.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace skewer {

void Bounds::Encapsulate(Vec3 point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

Bounds Bounds::FromMinMax(Vec3 min, Vec3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up: pick any right axis at right angles to it.
        r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat EulerDegrees(Vec3 degrees) {
    const Vec3 rad = glm::radians(degrees);
    const Quat qx = glm::angleAxis(rad.x, kRight);
    const Quat qy = glm::angleAxis(rad.y, kUp);
    const Quat qz = glm::angleAxis(rad.z, kForward);
    return qy * qx * qz;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0) {
        b = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f) return glm::normalize(a + (b - a) * t);
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    return (a * std::sin((1 - t) * theta) + b * std::sin(t * theta)) / s;
}

Mat4 TrsMatrix(Vec3 position, Quat rotation, Vec3 scale) {
    // The same values as glm::translate * glm::mat4_cast * glm::scale give: their products
    // only multiply by one and add zeros.
    Mat4 m = glm::mat4_cast(rotation);
    m[0] = Vec4(Vec3(m[0]) * scale.x, 0);
    m[1] = Vec4(Vec3(m[1]) * scale.y, 0);
    m[2] = Vec4(Vec3(m[2]) * scale.z, 0);
    m[3] = Vec4(position, 1);
    return m;
}

}  // namespace skewer
