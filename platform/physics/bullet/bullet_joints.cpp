// PhysicsWorld::Backend: making and unmaking Bullet constraints for joints.
#include <fmt/format.h>

#include <typeinfo>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/ragdoll_joint.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

using namespace bullet;

namespace {

const char* JointName(const Joint& joint) {
    if (dynamic_cast<const RagdollJoint*>(&joint)) return "RagdollJoint";
    if (dynamic_cast<const FixedJoint*>(&joint)) return "FixedJoint";
    return "Joint";
}

/// Returns the joint's own frame in its object's frame (scaled anchor, axes).
Pose OwnFrame(const Joint& joint, Vec3 scale) {
    if (const auto* r = dynamic_cast<const RagdollJoint*>(&joint))
        return {r->anchor * scale, AxisFrame(r->axis, r->swingAxis)};
    return {};
}

}  // namespace

// Leaves hasFrames, the frames and seq as they are, so a joint taken down because a body changed
// is rebuilt with the same relative pose and number. Setting both dirty flags is what makes the
// next MakeJoints pick it up again.
void PhysicsWorld::Backend::UnmakeJoint(JointEntry& j) {
    if (!j.constraint) return;
    // The world holds only a raw pointer, so the constraint must leave it before reset() destroys
    // it.
    if (j.inWorld) world_->removeConstraint(j.constraint.get());
    j.inWorld = false;
    j.constraint.reset();
    j.dirty = true;
    jointsDirty_ = true;
    idleDirty_ = true;
}

void PhysicsWorld::Backend::UnmakeJointsOf(int bodySlot) {
    for (auto& j : joints_)
        if (j && j->constraint && (j->bodyA == bodySlot || j->bodyB == bodySlot)) UnmakeJoint(*j);
}

void PhysicsWorld::Backend::MakeJoints() {
    // Joints are looked over only while one waits to be made, or once a connected body was set.
    const uint64_t revision = JointTarget::revision();
    if (!jointsDirty_ && revision == connectionsSeen_) return;
    // Cleared before the loop, not after: UnmakeJoint, reached through MakeJoint, may set it
    // again, and so does any joint still waiting below. Either way the next call looks over the
    // joints once more.
    jointsDirty_ = false;
    connectionsSeen_ = revision;
    for (auto& entry : joints_) {
        if (!entry || !entry->component) continue;
        MakeJoint(*entry);
        if (entry->dirty) jointsDirty_ = true;
    }
}

void PhysicsWorld::Backend::MakeJoint(JointEntry& j) {
    const Joint& joint = *j.component;
    const ObjectId connected = joint.connectedBody.id();
    // Frames belong to one pair of bodies, so a new connectedId discards them; a plain unmake does
    // not.
    if (connected != j.connectedId) {  // re-connected: new frames from the current poses
        UnmakeJoint(j);
        j.hasFrames = false;
        j.connectedId = connected;
    }
    if (!j.dirty) return;

    const int a = OwnBody(joint.object());
    if (a < 0) {
        // The joint stays dirty and is tried again on later passes, so warned keeps the same error
        // from being logged each time.
        if (!j.warned)
            Log::Error(fmt::format("{} on '{}' needs a Rigidbody on the same object",
                                   JointName(joint), joint.object().name()));
        j.warned = true;
        return;
    }
    // Stays -1 when nothing is connected: the joint then holds body A to the world, and frameB is
    // a world pose.
    int b = -1;
    if (!connected.IsNull()) {
        const Rigidbody* other = joint.connectedBody.get();
        if (!other || other->slot_.world != &owner_) return;  // waits for the body
        b = other->slot_.index;
    }
    if (a == b) {
        if (!j.warned)
            Log::Error(fmt::format("{} on '{}' is connected to its own body", JointName(joint),
                                   joint.object().name()));
        j.warned = true;
        return;
    }
    BodyEntry& ea = *bodies_[a];
    // Frames are taken once, from the poses at the first successful make, and reused on remakes;
    // otherwise any drift between the bodies would become the new rest pose. Example without
    // rotation: A at x=2 with scale 2 and a ragdoll anchor at x=1 gives frameA x=2 and worldFrame
    // x=4; with B at x=5, frameB is x=-1.
    if (!j.hasFrames) {
        j.frameA = OwnFrame(joint, ea.world.scale);
        const Pose worldFrame = Compose(ea.world.rigid(), j.frameA);
        j.frameB = b >= 0 ? Compose(Inverse(bodies_[b]->world.rigid()), worldFrame) : worldFrame;
        j.hasFrames = true;
    }
    SyncParkedPose(ea);
    if (b >= 0) SyncParkedPose(*bodies_[b]);
    btRigidBody& ra = *ea.body;
    btRigidBody& rbB = b >= 0 ? *bodies_[b]->body : btTypedConstraint::getFixedBody();
    // Bullet measures constraint frames from the centre of mass, while the stored ones are
    // relative to the object, so comOffset is taken out here. Without a body B the frame stays in
    // world space, matching Bullet's fixed body at the origin.
    const btTransform fa = ToBt(Compose(Inverse(ea.comOffset), j.frameA));
    const btTransform fb =
        ToBt(b >= 0 ? Compose(Inverse(bodies_[b]->comOffset), j.frameB) : j.frameB);
    if (const auto* r = dynamic_cast<const RagdollJoint*>(&joint)) {
        auto cone = std::make_unique<btConeTwistConstraint>(ra, rbB, fa, fb);
        // Bullet's first swing span is about the frame's z axis, the second about its y axis.
        cone->setLimit(glm::radians(r->swingLimit2), glm::radians(r->swingLimit1),
                       glm::radians(r->twistLimit));
        j.constraint = std::move(cone);
    } else {
        j.constraint = std::make_unique<btFixedConstraint>(ra, rbB, fa, fb);
    }
    // Zero means not numbered yet. A remade joint keeps its first number, so its constraint id
    // survives the remake.
    if (j.seq == 0) j.seq = ++nextSeq_;
    j.constraint->setUserConstraintId(static_cast<int>(j.seq));
    j.bodyA = a;
    j.bodyB = b;
    j.noCollide = !joint.enableCollision;
    PlaceConstraint(j);
    // A body outside the world has no broadphase handle, and the pair lookup needs both.
    if (j.noCollide && b >= 0 && ra.getBroadphaseHandle() && rbB.getBroadphaseHandle()) {
        // A contact the two already had would keep pushing them apart: drop it.
        btOverlappingPairCache* pairs = world_->getPairCache();
        if (btBroadphasePair* pair =
                pairs->findPair(ra.getBroadphaseHandle(), rbB.getBroadphaseHandle()))
            pairs->cleanOverlappingPair(*pair, dispatcher_.get());
    }
    // A sleeping body would not respond to its new constraint until something else woke it.
    ra.activate(true);
    if (b >= 0) bodies_[b]->body->activate(true);
    // Reached only on success; each early return above leaves a dirty joint dirty, so it is
    // retried.
    j.dirty = false;
    idleDirty_ = true;
}

}  // namespace skewer
