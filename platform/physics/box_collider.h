#pragma once
// BoxCollider: a box of `size` (full lengths along the object's x, y, z) centred on `center`,
// both in the object's local space.

#include "platform/physics/collider.h"

namespace skewer {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
  public:
    [[nodiscard]] Vec3 center() const { return center_; }
    void SetCenter(Vec3 center) {
        center_ = center;
        ShapeChanged();
    }
    [[nodiscard]] Vec3 size() const { return size_; }
    void SetSize(Vec3 size) {
        size_ = size;
        ShapeChanged();
    }

    [[nodiscard]] ColliderGeometry geometry() const override {
        return {.kind = ColliderGeometry::Kind::Box, .center = center_, .size = size_};
    }

  private:
    Vec3 center_{0};
    Vec3 size_{1};
};

}  // namespace skewer
