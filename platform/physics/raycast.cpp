/*
 * Passes the ray to the backend of the current physics world; with no current world it returns
 * false and leaves `hit` untouched.
 */
#include "platform/physics/raycast.h"

#include "platform/physics/bullet/backend.h"

namespace skewer::Physics {

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
             bool hitTriggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world &&
           world->backend().Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

}  // namespace skewer::Physics
