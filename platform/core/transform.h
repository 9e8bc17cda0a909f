#pragma once
// Transform: the position, rotation and scale of a scene object, local to its parent, and the
// world pose derived from the parent chain. Every scene object has exactly one; it is owned by
// the object and lives as long as it does.
//
// Use:
//   Transform& t = object.transform();
//   t.SetLocalPosition({0, 1, 0});
//   t.SetParent(&other.transform(), /*worldPositionStays=*/false);
//   Vec3 ahead = t.position() + t.forward() * 2.0f;
//
// Units: positions in world units (metres), rotations as quaternions, scale as factors.
// World scale is the product of the local scales (exact for unrotated or uniformly scaled chains).

#include <cstddef>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace skewer {

class SceneObject;

class Transform final : public Object {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// Returns the scene object this transform belongs to.
    [[nodiscard]] SceneObject& object() const { return *owner_; }

    // Local pose, relative to the parent.
    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    [[nodiscard]] Quat localRotation() const { return localRotation_; }
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Moved();
    }

    // World pose.
    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    [[nodiscard]] Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    /// Sets the world position and rotation together.
    void SetPositionAndRotation(Vec3 world, Quat rotation);

    /// World-space direction of the local +x, +y and +z axes.
    [[nodiscard]] Vec3 right() const { return rotation() * kRight; }
    [[nodiscard]] Vec3 up() const { return rotation() * kUp; }
    [[nodiscard]] Vec3 forward() const { return rotation() * kForward; }

    /// Turns the transform so that its forward axis points at `target` (a world position).
    void LookAt(Vec3 target, Vec3 worldUp = kUp);

    /// Converts a point, direction (rotation only) or vector (rotation and scale) between local
    /// and world space.
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
    [[nodiscard]] Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    [[nodiscard]] Vec3 InverseTransformDirection(Vec3 world) const;
    [[nodiscard]] Vec3 TransformVector(Vec3 local) const;
    /// Returns the local-to-world matrix; kept until this transform or one above it changes.
    [[nodiscard]] Mat4 localToWorldMatrix() const;

    // Hierarchy.
    /// Returns the parent's transform, or nullptr for a root.
    [[nodiscard]] Transform* parent() const;
    [[nodiscard]] size_t childCount() const;
    [[nodiscard]] Transform& GetChild(size_t index) const;
    /// Moves this object under `parent` (nullptr: make it a root), last among its children.
    /// With `worldPositionStays` the world pose is kept, otherwise the local pose is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// Returns true when `ancestor` is this transform or above it.
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

  private:
    friend class SceneObject;
    friend class Engine;  // re-parenting moves the transform in the world

    /// Forgets the kept world matrix of this transform and of every transform below it.
    void Moved() {
        if (!worldStale_) ForgetWorld();
    }
    void ForgetWorld() const;

    SceneObject* owner_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    // The world matrix, valid while !worldStale_. A stale transform has only stale ones below
    // it, so forgetting stops at the first stale one and a matrix is made at most once per
    // change, however many renderers ask for it.
    mutable Mat4 world_{1};
    mutable bool worldStale_ = true;
};

}  // namespace skewer
