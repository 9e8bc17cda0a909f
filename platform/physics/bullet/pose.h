#pragma once
// Rigid poses and the conversions between the engine's math types and Bullet's. Backend-only
// header: include it from platform/physics .cpp files only.

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace skewer {

class Transform;

namespace bullet {

/// A position (m) and rotation; composes like a transform without scale.
struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

/// A transform's world pose with its lossy scale.
struct ScaledPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};

    [[nodiscard]] Pose rigid() const { return {position, rotation}; }
};

/// Returns `a` followed by `b` (b given in a's frame).
[[nodiscard]] inline Pose Compose(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}

[[nodiscard]] inline Pose Inverse(const Pose& p) {
    const Quat inv = glm::conjugate(p.rotation);
    return {inv * -p.position, inv};
}

/// Returns the world pose of a child with this local pose under `parent` (as Transform does).
[[nodiscard]] inline ScaledPose ComposeLocal(const ScaledPose& parent, Vec3 localPosition,
                                             Quat localRotation, Vec3 localScale) {
    return {parent.position + parent.rotation * (parent.scale * localPosition),
            glm::normalize(parent.rotation * localRotation), parent.scale * localScale};
}

/// Returns the local pose that puts a child of `parent` at world pose `world` (the rotation is
/// left for Transform::SetLocalRotation to normalise).
[[nodiscard]] inline Pose LocalUnder(const ScaledPose& parent, const Pose& world) {
    const Quat inv = glm::conjugate(parent.rotation);
    return {SafeDivide(inv * (world.position - parent.position), parent.scale),
            inv * world.rotation};
}

/// Returns `a` followed by the inverse of `b`: an object's pose from its body's pose.
[[nodiscard]] inline Pose ComposeInverse(const Pose& a, const Pose& b) {
    if (b.rotation == Quat(1, 0, 0, 0)) return {a.position - a.rotation * b.position, a.rotation};
    const Quat rotation = glm::normalize(a.rotation * glm::conjugate(b.rotation));
    return {a.position - rotation * b.position, rotation};
}

/// Returns the world pose of `t` in one walk up its parents.
[[nodiscard]] ScaledPose WorldPose(const Transform& t);

/// Returns the rotation whose x axis is `axis` and whose y axis is `up` made perpendicular.
[[nodiscard]] Quat AxisFrame(Vec3 axis, Vec3 up);

[[nodiscard]] inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
[[nodiscard]] inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
[[nodiscard]] inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
[[nodiscard]] inline Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
[[nodiscard]] inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
/// Returns a Bullet transform as a pose (its basis is orthonormal: the rotation is unit).
[[nodiscard]] inline Pose ToPose(const btTransform& t) {
    return {ToVec(t.getOrigin()), ToQuat(t.getRotation())};
}

}  // namespace bullet
}  // namespace skewer
