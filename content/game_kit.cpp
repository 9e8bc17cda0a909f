/*
 * Helpers for scene builders: one hangs a drawn mesh under a parent, the other turns two
 * directions into a rotation.
 */
#include "content/game_kit.h"

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"

namespace skewer::content {

SceneObject& AddModel(SceneObject& parent, const char* name, Ref<Mesh> mesh, Ref<Material> material,
                      Vec3 localPosition, Vec3 localScale, Quat localRotation, bool castShadows) {
    SceneObject& o = CreateObject(name, &parent);
    o.transform().SetLocalPosition(localPosition);
    o.transform().SetLocalRotation(localRotation);
    o.transform().SetLocalScale(localScale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetMaterial(material);
    r.castShadows = castShadows;
    return o;
}

Quat RotationFromRightUp(Vec3 right, Vec3 up) {
    const Vec3 r = glm::normalize(right);
    // Takes out the part of up that lies along right, so up must not be parallel to right.
    const Vec3 u = glm::normalize(up - r * glm::dot(up, r));
    // This order keeps the basis right-handed (+x and +y give +z), as quat_cast needs.
    const Vec3 f = glm::cross(r, u);
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace skewer::content
