/*
 * Builds world-space boxes over an object and its descendants and blends a smooth normal at a ray
 * hit. Renderer and collider boxes share one recursive walk and differ only in the function that
 * yields the box of a single object. That function returns an empty optional when an object has
 * nothing to measure, and the walk then counts just the object's position.
 */
#include "helpers/extension_methods_bounds.h"

#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace skewer::ExtensionMethods {
namespace {

// The world box around a local box carried by `matrix` (its eight corners).
Bounds TransformBounds(const Bounds& local, const Mat4& matrix) {
    // The transformed centre lies within the transformed corners, so this zero-size seed does not
    // enlarge the result, as one at the world origin could.
    Bounds out{Vec3(matrix * Vec4(local.center, 1)), Vec3(0)};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign on x, y and z: i = 5 gives (+1, -1, +1).
        const Vec3 corner =
            local.center + local.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        out.Encapsulate(Vec3(matrix * Vec4(corner, 1)));
    }
    return out;
}

template <class BoundsOf>
Bounds GrowOverTree(Transform& t, BoundsOf boundsOf) {
    Bounds box{t.position(), Vec3(0)};
    if (std::optional<Bounds> own = boundsOf(t.object())) box.Encapsulate(*own);
    for (size_t i = 0; i < t.childCount(); ++i)
        box.Encapsulate(GrowOverTree(t.GetChild(i), boundsOf));
    return box;
}

}  // namespace

std::optional<Bounds> RendererWorldBounds(const SceneObject& object) {
    if (auto* r = object.GetComponent<MeshRenderer>()) {
        if (!r->mesh) return Bounds{object.transform().position(), Vec3(0)};
        return TransformBounds(r->mesh->bounds(), object.transform().localToWorldMatrix());
    }
    if (auto* s = object.GetComponent<SkinnedMeshRenderer>()) {
        // Starts empty rather than at the object's position, so that position is used only when no
        // part has a mesh.
        std::optional<Bounds> box;
        for (size_t i = 0; i < s->parts.size(); ++i) {
            if (!s->parts[i].mesh) continue;
            const Bounds part = TransformBounds(s->parts[i].mesh->bounds(), s->PartMatrix(i));
            if (box)
                box->Encapsulate(part);
            else
                box = part;
        }
        return box ? box : Bounds{object.transform().position(), Vec3(0)};
    }
    return std::nullopt;
}

void RecursiveFindRenderers(Transform& t, std::vector<Transform*>& transList) {
    const SceneObject& o = t.object();
    if (o.GetComponent<MeshRenderer>() || o.GetComponent<SkinnedMeshRenderer>())
        transList.push_back(&t);
    for (size_t i = 0; i < t.childCount(); ++i) RecursiveFindRenderers(t.GetChild(i), transList);
}

Bounds GetRendererBounds(Transform& t) {
    return GrowOverTree(t, RendererWorldBounds);
}

Bounds GetColliderBounds(Transform& t) {
    return GrowOverTree(t, [](const SceneObject& o) -> std::optional<Bounds> {
        if (auto* c = o.GetComponent<Collider>()) return c->bounds();
        return std::nullopt;
    });
}

Vec3 GetInterpolatedNormal(const RaycastHit& hit) {
    auto* meshCollider = dynamic_cast<MeshCollider*>(hit.collider);
    const Mesh* mesh = meshCollider ? meshCollider->sharedMesh().get() : nullptr;
    if (!mesh || hit.triangleIndex < 0) return hit.normal;
    // Three consecutive indices make a triangle: triangle 4 reads entries 12, 13 and 14.
    const size_t base = static_cast<size_t>(hit.triangleIndex) * 3;
    if (base + 2 >= mesh->indices.size() || mesh->normals.size() < mesh->vertices.size())
        return hit.normal;
    const Vec3& a = mesh->normals[mesh->indices[base]];
    const Vec3& b = mesh->normals[mesh->indices[base + 1]];
    const Vec3& c = mesh->normals[mesh->indices[base + 2]];
    const Vec3 bc = hit.barycentricCoordinate;
    Vec3 n = a * bc.x + b * bc.y + c * bc.z;
    // Opposed vertex normals can cancel to nearly zero, which cannot be normalised.
    if (glm::length(n) < 1e-12f) return hit.normal;
    n = glm::normalize(n);
    // A direction: rotation and scale of the collider's transform, no translation.
    const Vec3 world = meshCollider->transform().TransformVector(n);
    return glm::length(world) > 1e-12f ? glm::normalize(world) : hit.normal;
}

}  // namespace skewer::ExtensionMethods
