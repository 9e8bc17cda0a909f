#pragma once
// SkinnedMeshRenderer: a character's body made of rigid parts, each a mesh that follows one
// bone, drawn with one of the renderer's material slots. This is rigid skinning: a part moves
// with its bone as a whole (no vertex blending), which is what primitive-built characters need;
// a body whose face is a part on the head bone with slot 1 gets a new face by swapping
// material slot 1.
//
// Use:
//   auto& body = npc.AddComponent<SkinnedMeshRenderer>();
//   body.AddPart(*capsule, head.transform(), 0);                   // skin, slot 0
//   body.AddPart(*faceQuad, head.transform(), 1, {0, 0.1f, 0.2f});  // face, slot 1
//   body.SetMaterials({*skin, *happyFace});
//   auto m = body.materials(); m[1] = *deadFace; body.SetMaterials(m);
//
// A part with no bone follows the renderer's own object; a part whose slot has no material
// draws in light grey. Parts of the same mesh and material are instanced with every other
// renderer's.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/mesh.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"

namespace skewer {

struct SkinnedPart {
    Ref<Mesh> mesh;
    Ref<Transform> bone;             ///< none: the renderer's own object
    int materialSlot = 0;            ///< index into the renderer's materials
    Vec3 localPosition{0};           ///< the mesh's pose relative to the bone, metres
    Quat localRotation{1, 0, 0, 0};  ///< relative to the bone
    Vec3 localScale{1};
};

class SkinnedMeshRenderer : public ComponentOf<SkinnedMeshRenderer> {
  public:
    std::vector<SkinnedPart> parts;
    bool castShadows = true;

    /// Adds a part that follows `bone` with the pose given relative to it; returns its index.
    size_t AddPart(Ref<Mesh> mesh, Ref<Transform> bone, int materialSlot,
                   Vec3 localPosition = Vec3(0), Quat localRotation = Quat(1, 0, 0, 0),
                   Vec3 localScale = Vec3(1));

    /// Returns a copy of the material slots; change it and hand it back with SetMaterials.
    [[nodiscard]] std::vector<Ref<Material>> materials() const { return materials_; }
    void SetMaterials(std::vector<Ref<Material>> materials) { materials_ = std::move(materials); }
    /// Returns the material slots without copying them (for the renderer).
    [[nodiscard]] const std::vector<Ref<Material>>& materialSlots() const { return materials_; }

    /// Returns the world matrix of part `index` (bone pose × the part's own pose).
    [[nodiscard]] Mat4 PartMatrix(size_t index) const;
    /// Gives a sphere (world units) holding every part's bounding sphere, worked out from one
    /// bone's pose, whatever the pose of the bones below it; false when the parts hang from no
    /// single bone under this object. Bones are joined rigidly: no bone gets further from the
    /// top bone than its chain of bone offsets reaches.
    [[nodiscard]] bool BoundingSphere(Vec3& centre, float& radius) const;

    void OnEnabled() override;
    void OnDisabled() override;

  private:
    // The reach of the parts from their top bone in its frame, made when the parts change.
    mutable size_t reachParts_ = 0;
    mutable Ref<Transform> top_;
    mutable float reach_ = -1;  // < 0: no single top bone
    std::vector<Ref<Material>> materials_;
};

}  // namespace skewer
