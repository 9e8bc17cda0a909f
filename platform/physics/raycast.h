#pragma once
// Ray casts against the colliders of the current physics world.
//
// Use:
//   RaycastHit hit;
//   if (Physics::Raycast(eye, kForward, 50, Physics::kAllLayers, hit)) aim = hit.point;
//
// The ray sees the colliders at the poses of the last physics step, plus any that entered the
// world since at their current transforms. A ray that starts inside a shape does not hit it.

#include <cstdint>

#include "platform/core/math.h"

namespace skewer {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;    ///< the collider hit
    Rigidbody* rigidbody = nullptr;  ///< its body, or nullptr for a static collider
    Vec3 point{0};                   ///< world position of the hit
    Vec3 normal{0};                  ///< unit surface normal at the hit, world space
    float distance = 0;              ///< metres from the origin
    int triangleIndex = -1;          ///< triangle of a MeshCollider's mesh, else -1
    Vec3 barycentricCoordinate{0};   ///< of the hit in that triangle (weights of its 3 corners)
};

namespace Physics {

inline constexpr uint32_t kAllLayers = 0xffffffffu;

/// Casts a ray from `origin` along `direction` (need not be unit) up to `maxDistance` metres
/// against colliders whose object's layer is in `layerMask` (bit n = layer n); returns true and
/// fills `hit` with the nearest hit. Triggers are skipped unless `hitTriggers`.
[[nodiscard]] bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, bool hitTriggers = false);

}  // namespace Physics
}  // namespace skewer
