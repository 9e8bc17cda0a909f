/*
 * Keeps the renderer in the shared registry only between OnEnabled and OnDisabled; SetMaterial
 * replaces the first slot and leaves later ones as they are.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/render_registry.h"

namespace skewer {

void MeshRenderer::SetMaterial(Ref<Material> material) {
    if (materials_.empty())
        materials_.push_back(material);
    else
        materials_[0] = material;
}

void MeshRenderer::OnEnabled() {
    detail::Registry().meshRenderers.Add(*this);
}

void MeshRenderer::OnDisabled() {
    detail::Registry().meshRenderers.Remove(*this);
}

}  // namespace skewer
