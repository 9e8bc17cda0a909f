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
    Mat4 local = glm::translate(Mat4(1), part.localPosition) * glm::mat4_cast(part.localRotation);
    local = glm::scale(local, part.localScale);
    return boneWorld * local;
}

void SkinnedMeshRenderer::OnEnabled() {
    detail::Registry().skinnedRenderers.Add(*this);
}

void SkinnedMeshRenderer::OnDisabled() {
    detail::Registry().skinnedRenderers.Remove(*this);
}

}  // namespace skewer
