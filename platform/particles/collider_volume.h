#pragma once
// Trigger volumes of particle systems made from colliders: a particle is inside when it lies
// within the collider's shape (box, sphere or capsule, in the collider's local space and scale;
// a mesh collider counts by its bounds). A collider that is gone or out of the world holds
// nothing.
//
// Use: ps.trigger.volumes.push_back(ColliderVolume(*zone.GetComponent<SphereCollider>()));

#include "platform/particles/particle_system.h"

namespace skewer {

class Collider;

/// Returns a trigger volume that follows `collider`.
[[nodiscard]] ParticleTriggerVolume ColliderVolume(Collider& collider);

}  // namespace skewer
