/*
 * Converts between local and world space by walking up the parents. Points, vectors, rotations and
 * scales are worked out afresh from the local values on each call; only the world matrix is
 * cached, with a stale mark that ForgetWorld spreads downwards. World setters turn their value
 * into the parent's space and go through the local setters.
 */
#include "platform/core/transform.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace skewer {

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

size_t Transform::childCount() const {
    return owner_->childCount();
}

Transform& Transform::GetChild(size_t index) const {
    return owner_->child(index).transform();
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    // Normalized at each level so that rounding errors do not build up along a deep chain.
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplied per axis without regard to rotation, so it is only approximate when a rotated
    // object sits under an unevenly scaled parent.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    const Transform* p = parent();
    // Solves parent rotation * local = world for local.
    SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - position();
    // A target at nearly the same place gives no usable direction, so the rotation is left as it
    // was.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (5, 0, 0), the point
    // (1, 0, 0) becomes (7, 0, 0).
    const Vec3 inParent = localRotation_ * (localScale_ * local) + localPosition_;
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    // The ancestors are undone first, from the root down, then this object's own move, rotation
    // and scale in reverse order.
    const Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    return SafeDivide(unrotated, localScale_);
}

Vec3 Transform::InverseTransformDirection(Vec3 world) const {
    return glm::inverse(rotation()) * world;
}

Vec3 Transform::TransformVector(Vec3 local) const {
    const Vec3 inParent = localRotation_ * (localScale_ * local);
    const Transform* p = parent();
    return p ? p->TransformVector(inParent) : inParent;
}

Mat4 Transform::localToWorldMatrix() const {
    if (!worldStale_) return world_;
    const Mat4 local = TrsMatrix(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    // Asking the parent refreshes its cache as well, so a fresh matrix always has fresh ones above
    // it.
    world_ = p ? p->localToWorldMatrix() * local : local;
    worldStale_ = false;
    return world_;
}

void Transform::ForgetWorld() const {
    worldStale_ = true;
    for (size_t i = 0; i < owner_->childCount(); ++i) {
        const Transform& child = owner_->child(i).transform();
        // A child that is already stale has no fresh descendants, because refreshing one would
        // have refreshed the child too; its subtree can be skipped.
        if (!child.worldStale_) child.ForgetWorld();
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    owner_->engine().SetParent(*owner_, newParent ? &newParent->object() : nullptr,
                               worldPositionStays);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk begins at this transform, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

}  // namespace skewer
