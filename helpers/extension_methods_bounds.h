#pragma once
// More of ExtensionMethods: renderers and colliders over an object tree, their world bounds,
// and a smooth surface normal for a ray hit on a mesh collider.

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/raycast.h"

namespace skewer::ExtensionMethods {

/// Appends `t` and every transform below it whose object carries a renderer (mesh or skinned),
/// depth-first pre-order, to `transList` (not cleared).
void RecursiveFindRenderers(Transform& t, std::vector<Transform*>& transList);
/// Returns the world box around `t`'s position and every renderer on or below it (the box
/// always holds the positions of `t` and its descendants).
[[nodiscard]] Bounds GetRendererBounds(Transform& t);
/// The same with the colliders' world bounds.
[[nodiscard]] Bounds GetColliderBounds(Transform& t);
/// Returns the normal at a hit blended from the mesh's vertex normals by the hit's barycentric
/// coordinates, in world space; the hit's own normal for anything but a mesh collider.
[[nodiscard]] Vec3 GetInterpolatedNormal(const RaycastHit& hit);

/// Returns the world bounds of the renderer on `object`, if it has one.
[[nodiscard]] std::optional<Bounds> RendererWorldBounds(const SceneObject& object);

}  // namespace skewer::ExtensionMethods
