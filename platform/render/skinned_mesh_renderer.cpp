/*
 * Keeps a list of rigid mesh parts that each follow a bone, and works out where they sit in the
 * world. PartMatrix() reads the bone's pose afresh on each call, while BoundingSphere() caches how
 * far the parts reach and then needs only the top bone's pose. Enabling and disabling add the
 * renderer to the shared registry and remove it.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render_registry.h"

namespace skewer {

size_t SkinnedMeshRenderer::AddPart(Ref<Mesh> mesh, Ref<Transform> bone, int materialSlot,
                                    Vec3 localPosition, Quat localRotation, Vec3 localScale) {
    parts.push_back({mesh, bone, materialSlot, localPosition, localRotation, localScale});
    return parts.size() - 1;
}

// The part's own pose applies first and the bone's second, so the offset turns and scales with the
// bone. `index` is not checked and must be below parts.size().
Mat4 SkinnedMeshRenderer::PartMatrix(size_t index) const {
    const SkinnedPart& part = parts[index];
    const Transform* bone = part.bone.get();
    const Mat4 boneWorld = (bone ? *bone : transform()).localToWorldMatrix();
    return boneWorld * TrsMatrix(part.localPosition, part.localRotation, part.localScale);
}

bool SkinnedMeshRenderer::BoundingSphere(Vec3& centre, float& radius) const {
    if (parts.empty()) return false;
    if (reachParts_ != parts.size()) {
        // The count is stored before the walk, so when a part fails below, reach_ stays -1 and
        // later calls return false without walking again.
        reachParts_ = parts.size();
        reach_ = -1;
        top_ = {};
        const Transform* top = nullptr;
        float reach = 0;
        for (const SkinnedPart& part : parts) {
            const Transform* bone = part.bone.get();
            const Mesh* mesh = part.mesh.get();
            if (!bone || bone == &transform() || !mesh) return false;
            // Up to the bone right under this object: the offsets on the way bound the distance.
            float chain = 0, scale = 1;
            const Transform* t = bone;
            for (; t->parent() && t->parent() != &transform(); t = t->parent()) {
                const Vec3 s = t->localScale();
                // Carries the distance one frame up: this bone's scale stretches what lies below
                // it, then its offset adds. An offset of 0.3 under a bone of scale 2 and offset
                // 0.5 gives 0.3 × 2 + 0.5 = 1.1.
                chain = chain * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}) +
                        glm::length(t->localPosition());
                scale *= std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            }
            // The top bone's own offset stays out of `chain`, because the sphere is centred on
            // that bone.
            if (t->parent() != &transform() || (top && t != top)) return false;
            top = t;
            const Bounds b = mesh->bounds();
            const Vec3 ps = part.localScale;
            const float partScale = std::max({std::abs(ps.x), std::abs(ps.y), std::abs(ps.z)});
            reach = std::max(reach, chain + scale * (glm::length(part.localPosition) +
                                                     partScale * (glm::length(b.center) +
                                                                  glm::length(b.extents))));
        }
        top_ = const_cast<Transform*>(top);
        reach_ = reach;
    }
    const Transform* top = top_.get();
    if (reach_ < 0 || !top) return false;
    const Mat4 world = top->localToWorldMatrix();
    centre = Vec3(world[3]);
    radius = reach_ * std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])),
                                glm::length(Vec3(world[2]))});
    return true;
}

void SkinnedMeshRenderer::OnEnabled() {
    detail::Registry().skinnedRenderers.Add(*this);
}

void SkinnedMeshRenderer::OnDisabled() {
    detail::Registry().skinnedRenderers.Remove(*this);
}

}  // namespace skewer
