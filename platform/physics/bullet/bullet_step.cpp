// PhysicsWorld::Backend: one physics step, and the poses passed between transforms and Bullet.
#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

using namespace bullet;

void PhysicsWorld::Backend::Step(float dt, const StepClock& clock) {
    Flush();
    CheckHierarchy();
    TimeKinematicPaths(dt, clock);
    SyncBodies(dt);
    SyncColliders();
    Flush();  // shapes whose scale changed
    MakeJoints();
    SettleIdleBodies();
    KeepCarriedAtRest(dt);
    world_->stepSimulation(dt, /*maxSubSteps=*/0);  // exactly one step of dt
    lastStep_ = dt;
    HoldFrozenAxes();
    WriteBodies();
    SettleCarried(dt);
    CollectPairs();
    DiffPairs();
    Dispatch();
    Flush();
    steppedThisFrame_ += dt;
}

void PhysicsWorld::Backend::CheckHierarchy() {
    // Parents and layers are looked at again only once some object has changed either: a crowd
    // of bones is not walked every step for nothing.
    const uint64_t revision = SceneObject::treeRevision();
    if (revision != treeSeen_) {
        bool settled = true;  // nothing found out of date: no need to look until the next change
        for (int slot : order_) {
            BodyEntry& e = *bodies_[slot];
            const SceneObject& o = e.transform->object();
            const SceneObject* parent = o.parent();
            if ((parent ? parent->id() : ObjectId{}) != e.parentObject) linksDirty_ = true;
            if (o.layer() != e.layer) {
                MarkReadd(slot);
                settled = false;
            }
        }
        for (int slot : standalone_) {
            ColliderEntry& c = *colliders_[slot];
            if (c.component->object().layer() == c.layer) continue;
            RemoveOwnObject(c);
            AddOwnObject(slot);
            settled = false;
        }
        if (settled) treeSeen_ = revision;
    }
    Flush();
    if (linksDirty_) Relink();
}

ScaledPose PhysicsWorld::Backend::ParentPose(const BodyEntry& e) const {
    if (e.parentBody >= 0) return bodies_[e.parentBody]->world;
    const Transform* parent = e.transform->parent();
    return parent ? WorldPose(*parent) : ScaledPose{};
}

void PhysicsWorld::Backend::TimeKinematicPaths(float dt, const StepClock& clock) {
    pathShare_ = 1;
    if (clock.frame == 0) {  // no frames: every step reaches its targets
        pathFrame_ = 0;
        return;
    }
    // The targets were set during the previous frame: they stand for its end. The body moves
    // towards them as game time moves through this frame, one frame behind its transform, so
    // that steps and frames need not line up.
    if (clock.frame != pathFrame_) {
        pathTimeBefore_ = pathFrame_ == 0 ? clock.frameEnd - clock.frameSeconds : pathTime_;
        pathTime_ = clock.frameEnd - clock.frameSeconds;
        pathFrame_ = clock.frame;
    }
    // Game time of this frame that is left once this step has run, seconds.
    const double left = leftover_ + clock.frameSeconds - (steppedThisFrame_ + dt);
    const double span = pathTime_ - pathTimeBefore_;
    if (span > 0) pathShare_ = static_cast<float>(std::clamp(1 - left / span, 0.0, 1.0));
}

Pose PhysicsWorld::Backend::KinematicPose(BodyEntry& e, const Pose& target,
                                          bool moveRequested) const {
    if (pathFrame_ == 0 || !e.pathStarted || moveRequested) {
        // First seen, asked to move, or no frames: there at once.
        if (!e.pathStarted) e.placed = target.position;
        e.pathStarted = true;
        e.pathFrom = e.pathTo = target;
        e.pathFrame = pathFrame_;
    } else if (e.pathFrame != pathFrame_) {
        e.pathFrom = e.pathTo;
        e.pathTo = target;
        e.pathFrame = pathFrame_;
    } else if (target.position != e.pathTo.position || target.rotation != e.pathTo.rotation) {
        // Moved between two steps of one frame (by a physics-step hook): there at this step.
        e.pathFrom = e.pathTo = target;
    }
    if (pathShare_ >= 1 ||
        (e.pathFrom.position == e.pathTo.position && e.pathFrom.rotation == e.pathTo.rotation))
        return e.pathTo;
    return {glm::mix(e.pathFrom.position, e.pathTo.position, pathShare_),
            glm::slerp(e.pathFrom.rotation, e.pathTo.rotation, pathShare_)};
}

bool PhysicsWorld::Backend::StillIdle(const BodyEntry& e) const {
    // Its transform and its parent's are as they were at the last step.
    const Transform& t = *e.transform;
    if (t.localPosition() != e.syncedPosition || t.localRotation() != e.syncedRotation ||
        t.localScale() != e.syncedScale)
        return false;
    if (e.parentBody >= 0) return !bodies_[e.parentBody]->moved;
    return t.parent() == nullptr;
}

void PhysicsWorld::Backend::SyncBodies(float dt) {
    for (int slot : order_) {
        BodyEntry& e = *bodies_[slot];
        Transform& t = *e.transform;
        btRigidBody& b = *e.body;
        e.moved = false;
        e.codeMoved = false;
        const bool moveRequested = e.moveRequested;
        if (e.kinematic && e.idle && e.still && !moveRequested && StillIdle(e)) {
            e.stepVelocity = Vec3(0);  // an idle bone standing still costs nothing
            continue;
        }
        if (e.kinematic) {
            const ScaledPose parent = ParentPose(e);
            if (moveRequested) {
                const Pose target{e.movePosition.value_or(e.world.position),
                                  e.moveRotation.value_or(e.world.rotation)};
                const Pose local = LocalUnder(parent, target);
                t.SetLocalPosition(local.position);
                t.SetLocalRotation(local.rotation);
            }
            const ScaledPose w =
                ComposeLocal(parent, t.localPosition(), t.localRotation(), t.localScale());
            e.moved = w.position != e.world.position || w.rotation != e.world.rotation;
            e.world = w;
            const Pose pose = KinematicPose(e, w.rigid(), moveRequested);
            e.stepVelocity = (pose.position - e.placed) / dt;
            e.placed = pose.position;
            // Bullet derives the kinematic velocity from the last pose to this one; an idle body
            // keeps the last pose where Bullet would have. Out of Bullet's world, it is given
            // both when they are needed.
            if (e.idle && e.parked) {
                DeferParkedPose(e, Compose(pose, e.comOffset));
            } else {
                if (e.idle) b.setInterpolationWorldTransform(b.getWorldTransform());
                b.setWorldTransform(ToBt(Compose(pose, e.comOffset)));
            }
            // Unchanged since the last step, and Bullet holds it there with no speed: it may
            // be left alone until something changes.
            const bool unchanged = !e.moved && pose.position == e.placedBefore &&
                                   e.pathFrom.position == e.pathTo.position &&
                                   e.pathFrom.rotation == e.pathTo.rotation;
            e.placedBefore = pose.position;
            e.still = e.idle && unchanged;
            e.syncedPosition = t.localPosition();
            e.syncedRotation = t.localRotation();
            e.syncedScale = t.localScale();
        } else {
            const Vec3 lp = t.localPosition();
            const Quat lr = t.localRotation();
            if (e.teleport || lp != e.writtenPosition || lr != e.writtenRotation || moveRequested) {
                // Code moved the transform (or asked for a move): the body goes there.
                const ScaledPose parent = ParentPose(e);
                ScaledPose w = ComposeLocal(parent, lp, lr, t.localScale());
                if (moveRequested) {
                    w.position = e.movePosition.value_or(w.position);
                    w.rotation = e.moveRotation.value_or(w.rotation);
                    const Pose local = LocalUnder(parent, w.rigid());
                    t.SetLocalPosition(local.position);
                    t.SetLocalRotation(local.rotation);
                }
                const btTransform bt = ToBt(Compose(w.rigid(), e.comOffset));
                b.setWorldTransform(bt);
                b.setInterpolationWorldTransform(bt);
                b.activate(true);
                world_->updateSingleAabb(&b);
                e.world = w;
                e.writtenPosition = t.localPosition();
                e.writtenRotation = t.localRotation();
                e.previous = e.current = w.rigid();
                e.moved = true;
                e.codeMoved = !e.teleport;
                e.teleport = false;
            }
            if (e.hasForces) ApplyRequests(e, dt);
            if (e.frozen) e.beforeStep = b.getWorldTransform();
            e.stepVelocity = ToVec(b.getLinearVelocity());
        }
        if (moveRequested) {
            e.movePosition.reset();
            e.moveRotation.reset();
            e.moveRequested = false;
        }
    }
}

void PhysicsWorld::Backend::SettleIdleBodies() {
    if (!idleDirty_) return;
    idleDirty_ = false;
    FindCarriedGroups();
    for (auto& e : bodies_)
        if (e) e->drivesSimulated = false;
    for (const auto& j : joints_) {
        if (!j || !j->constraint || j->bodyB < 0) continue;
        BodyEntry& a = *bodies_[j->bodyA];
        BodyEntry& b = *bodies_[j->bodyB];
        if (!a.kinematic) b.drivesSimulated = true;
        if (!b.kinematic) a.drivesSimulated = true;
    }
    for (auto& entry : bodies_) {
        if (!entry || !entry->component || !entry->inBullet || !entry->kinematic) continue;
        BodyEntry& e = *entry;
        e.idle = e.children.empty() && e.triggers.empty() && !e.drivesSimulated;
        const int wanted = e.idle ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
        if (e.body->getActivationState() != wanted) e.body->forceActivationState(wanted);
    }
    // Constraints on bodies that are to be parked leave Bullet's world before their bodies;
    // then the bodies go or come back, then the constraints of unparked bodies return.
    auto parking = [this](int slot) {
        const BodyEntry& e = *bodies_[slot];
        return e.parked || (e.idle && e.inBullet);
    };
    for (auto& j : joints_)
        if (j && j->inWorld && (parking(j->bodyA) || (j->bodyB >= 0 && parking(j->bodyB)))) {
            world_->removeConstraint(j->constraint.get());
            j->inWorld = false;
        }
    for (auto& entry : bodies_) {
        if (!entry || !entry->component || !entry->inBullet) continue;
        BodyEntry& e = *entry;
        if (e.idle && !e.parked) {
            world_->removeRigidBody(e.body.get());
            e.parked = true;
        } else if (!e.idle && e.parked && !e.resting) {  // a resting body wakes with its group
            SyncParkedPose(e);
            world_->addRigidBody(e.body.get(), GroupOf(e.layer), -1);
            e.parked = false;
        }
    }
    for (auto& j : joints_)
        if (j && j->constraint) PlaceConstraint(*j);
}

void PhysicsWorld::Backend::PlaceConstraint(JointEntry& j) {
    const bool wanted = !bodies_[j.bodyA]->parked && (j.bodyB < 0 || !bodies_[j.bodyB]->parked);
    if (wanted == j.inWorld) return;
    if (wanted)
        world_->addConstraint(j.constraint.get(), j.noCollide);
    else
        world_->removeConstraint(j.constraint.get());
    j.inWorld = wanted;
}

void PhysicsWorld::Backend::ApplyRequests(BodyEntry& e, float dt) {
    btRigidBody& b = *e.body;
    b.applyCentralForce(ToBt(e.force));
    b.applyCentralImpulse(ToBt(e.impulse));
    b.applyTorque(ToBt(e.torque));
    b.applyTorqueImpulse(ToBt(e.angularImpulse));
    b.setLinearVelocity(b.getLinearVelocity() + ToBt(e.deltaV) * b.getLinearFactor());
    b.setAngularVelocity(b.getAngularVelocity() +
                         ToBt(e.deltaW + e.angularAccel * dt) * b.getAngularFactor());
    b.activate(true);
    ClearRequests(e);
}

void PhysicsWorld::Backend::HoldFrozenAxes() {
    // The solver leaves frozen axes alone, but torques pass through the inertia tensor and the
    // gyroscopic term after the factors: what still moved along or about a frozen axis during
    // the step is taken back, so the step's motion is that of its free axes only.
    for (int slot : Simulated()) {
        BodyEntry& e = *bodies_[slot];
        if (!e.frozen || e.kinematic || !e.body->isActive()) continue;
        btRigidBody& b = *e.body;
        const btVector3 linear = b.getLinearFactor();
        const btVector3 angular = b.getAngularFactor();
        btTransform after = b.getWorldTransform();
        btVector3 origin = after.getOrigin();
        for (int axis = 0; axis < 3; ++axis)
            if (linear[axis] == 0) origin[axis] = e.beforeStep.getOrigin()[axis];
        after.setOrigin(origin);
        if (angular != btVector3(1, 1, 1)) {
            const btQuaternion before = e.beforeStep.getRotation();
            btQuaternion turn = after.getRotation() * before.inverse();
            if (turn.getW() < 0) turn = -turn;  // the shorter way round
            const btScalar angle = turn.getAngle();
            const btVector3 kept =
                angle > SIMD_EPSILON ? turn.getAxis() * angle * angular : btVector3(0, 0, 0);
            const btScalar keptAngle = kept.length();
            const btQuaternion keptTurn = keptAngle > SIMD_EPSILON
                                              ? btQuaternion(kept / keptAngle, keptAngle)
                                              : btQuaternion::getIdentity();
            after.setRotation((keptTurn * before).normalized());
        }
        b.setWorldTransform(after);
        b.setInterpolationWorldTransform(after);
        DropFrozenVelocity(b);
    }
}

void PhysicsWorld::Backend::SyncColliders() {
    for (int slot : standalone_) {
        ColliderEntry& c = *colliders_[slot];
        const ScaledPose op = WorldPose(c.component->transform());
        if (op.position == c.objectPose.position && op.rotation == c.objectPose.rotation &&
            op.scale == c.objectPose.scale)
            continue;
        if (op.scale != c.objectPose.scale) {  // a new size: a new shape
            MarkColliderDirty(slot, /*shape=*/true);
            continue;
        }
        c.objectPose = op;
        c.object->setWorldTransform(ToBt(Compose(op.rigid(), {c.center, Quat(1, 0, 0, 0)})));
        if (c.body < 0) world_->updateSingleAabb(c.object.get());  // static: not updated by Bullet
    }
}

void PhysicsWorld::Backend::WriteTransform(BodyEntry& e, const Pose& world) {
    Transform& t = *e.transform;
    const ScaledPose parent = ParentPose(e);
    const Pose local = LocalUnder(parent, world);
    t.SetLocalPosition(local.position);
    t.SetLocalRotation(local.rotation);
    e.writtenPosition = t.localPosition();
    e.writtenRotation = t.localRotation();
    e.world = {world.position, world.rotation, parent.scale * t.localScale()};
    e.moved = true;
}

const std::vector<int>& PhysicsWorld::Backend::Simulated() {
    if (simulatedDirty_) {
        simulatedDirty_ = false;
        simulated_.clear();
        for (int slot : order_)
            if (!bodies_[slot]->kinematic) simulated_.push_back(slot);
    }
    return simulated_;
}

void PhysicsWorld::Backend::WriteBodies() {
    for (int slot : Simulated()) {
        BodyEntry& e = *bodies_[slot];
        if (e.kinematic || e.resting) continue;  // resting bodies move with their carrier
        const bool parentMoved = e.parentBody >= 0 && bodies_[e.parentBody]->moved;
        if (!e.body->isActive() && !parentMoved) {  // asleep where it was
            e.previous = e.current;
            continue;
        }
        e.previous = e.current;
        e.current = ComposeInverse(ToPose(e.body->getWorldTransform()), e.comOffset);
        if (e.interpolate) continue;
        WriteTransform(e, e.current);
    }
}

void PhysicsWorld::Backend::WriteInterpolated(float deltaTime, float fixedDeltaTime) {
    leftover_ = std::clamp(leftover_ + deltaTime - steppedThisFrame_, 0.0,
                           static_cast<double>(fixedDeltaTime));
    steppedThisFrame_ = 0;
    const float alpha = fixedDeltaTime > 0 ? static_cast<float>(leftover_ / fixedDeltaTime) : 0;
    bool any = false;
    // Kinematic bodies are never written here: their `moved` stays as their step left it (the
    // next step sets it again before anything reads it), and a parent counts as moved only when
    // it was written here.
    for (int slot : Simulated()) {
        BodyEntry& e = *bodies_[slot];
        e.moved = false;
        if (!e.component || e.kinematic || e.resting) continue;  // left, or moved elsewhere
        if (e.interpolate) {
            any = true;
            WriteTransform(e, {glm::mix(e.previous.position, e.current.position, alpha),
                               glm::slerp(e.previous.rotation, e.current.rotation, alpha)});
        } else if (any && e.parentBody >= 0 && !bodies_[e.parentBody]->kinematic &&
                   bodies_[e.parentBody]->moved) {
            WriteTransform(e, e.current);  // its parent was just shown elsewhere
        }
    }
}

}  // namespace skewer
