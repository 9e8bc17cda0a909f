#pragma once
// MeshCollider: the triangles of a shared Mesh as a collider (local space, scaled by the object's
// scale). Meant for static level geometry and kinematic bodies; on a simulated body it collides
// like any shape but gets the inertia of its bounding box. Ray casts that hit it report the
// triangle and the barycentric coordinates of the hit.
//
// The triangles are copied when the shape is built: call SetSharedMesh again after changing the
// mesh. A mesh with no triangles (or a mesh that is gone) gives no shape.

#include "platform/core/mesh.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"

namespace skewer {

class MeshCollider : public ComponentOf<MeshCollider, Collider> {
  public:
    [[nodiscard]] const Ref<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(Ref<Mesh> mesh) {
        mesh_ = mesh;
        ShapeChanged();
    }

    [[nodiscard]] ColliderGeometry geometry() const override {
        return {.kind = ColliderGeometry::Kind::Mesh, .mesh = mesh_.get()};
    }

  private:
    Ref<Mesh> mesh_;
};

}  // namespace skewer
