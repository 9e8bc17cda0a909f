#pragma once
// CapsuleCollider: a capsule around `center` (local space) along axis `direction` (0 = x,
// 1 = y, 2 = z), `height` from end to end including the two half-sphere caps of `radius`.
// A height below twice the radius makes a sphere.

#include "platform/physics/collider.h"

namespace skewer {

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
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
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        ShapeChanged();
    }
    [[nodiscard]] int direction() const { return direction_; }
    /// Sets the capsule's axis: 0 = x, 1 = y, 2 = z (other values count as y).
    void SetDirection(int axis) {
        direction_ = (axis >= 0 && axis <= 2) ? axis : 1;
        ShapeChanged();
    }

    [[nodiscard]] ColliderGeometry geometry() const override {
        return {.kind = ColliderGeometry::Kind::Capsule,
                .center = center_,
                .radius = radius_,
                .height = height_,
                .direction = direction_};
    }

  private:
    Vec3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace skewer
