#pragma once
// SphereCollider: a sphere of `radius` around `center` (local space). Under a non-uniform scale
// the radius grows with the largest axis.

#include "platform/physics/collider.h"

namespace skewer {

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
  public:
    [[nodiscard]] Vec3 center() const { return center_; }
    void SetCenter(Vec3 center) {
        center_ = center;
        ShapeChanged();
    }
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }

    [[nodiscard]] ColliderGeometry geometry() const override {
        return {.kind = ColliderGeometry::Kind::Sphere, .center = center_, .radius = radius_};
    }

  private:
    Vec3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace skewer
