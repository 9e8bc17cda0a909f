#pragma once
// MeshRenderer: draws a mesh at its object's world pose with the first of its materials.
//
// Use:
//   auto& r = box.AddComponent<MeshRenderer>();
//   r.mesh = *boxMesh;
//   r.SetMaterials({*crate});
//
// The mesh and materials are assets owned elsewhere (Ref). A renderer is drawn while it is
// live (enabled, object active). With no material it draws in a plain light grey. Renderers
// of the same mesh and material are drawn together in one instanced draw call.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/mesh.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"

namespace skewer {

class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    Ref<Mesh> mesh;
    bool castShadows = true;  ///< drawn into the light's shadow map

    /// Returns a copy of the material list; change it and hand it back with SetMaterials.
    [[nodiscard]] std::vector<Ref<Material>> materials() const { return materials_; }
    void SetMaterials(std::vector<Ref<Material>> materials) { materials_ = std::move(materials); }
    /// Returns the material slots without copying them (for the renderer).
    [[nodiscard]] const std::vector<Ref<Material>>& materialSlots() const { return materials_; }
    /// Returns the first material, or none.
    [[nodiscard]] Ref<Material> material() const {
        return materials_.empty() ? Ref<Material>{} : materials_[0];
    }
    /// Sets the first material (adding the slot when there is none).
    void SetMaterial(Ref<Material> material);

    void OnEnabled() override;
    void OnDisabled() override;

  private:
    std::vector<Ref<Material>> materials_;
};

}  // namespace skewer
