/*
 * Enters the joint into the current physics world while it is live and takes it out again.
 */
#include "platform/physics/joint.h"

#include "platform/physics/bullet/backend.h"

namespace skewer {

Joint::~Joint() {
    if (slot_.world) slot_.world->backend().RemoveJoint(*this);
}

void Joint::OnEnabled() {
    if (slot_.world) return;
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->backend().AddJoint(*this);
}

void Joint::OnDisabled() {
    if (slot_.world) slot_.world->backend().RemoveJoint(*this);
}

// Being in the world is not enough: the backend's constraint must exist too.
bool Joint::isConnected() const {
    return slot_.world && slot_.world->backend().joint(slot_.index).constraint != nullptr;
}

}  // namespace skewer
