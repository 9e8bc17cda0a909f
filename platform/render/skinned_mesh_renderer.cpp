#include "platform/render/skinned_mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render_registry.h"

namespace skewer {

size_t SkinnedMeshRenderer::AddPart(Ref<Mesh> mesh, Ref<Transform> bone, int materialSlot,
                                    Vec3 localPosition, Quat localRotation, Vec3 localScale) {
    parts.push_back({mesh, bone, materialSlot, localPosition, localRotation, localScale});
    return parts.size() - 1;
}

Mat4 SkinnedMeshRenderer::PartMatrix(size_t index) const {
    const SkinnedPart& part = parts[index];
    const Transform* bone = part.bone.get();
    const Mat4 boneWorld = (bone ? *bone : transform()).localToWorldMatrix();
    return boneWorld * TrsMatrix(part.localPosition, part.localRotation, part.localScale);
}

void SkinnedMeshRenderer::OnEnabled() {
    detail::Registry().skinnedRenderers.Add(*this);
}

void SkinnedMeshRenderer::OnDisabled() {
    detail::Registry().skinnedRenderers.Remove(*this);
}

}  // namespace skewer
