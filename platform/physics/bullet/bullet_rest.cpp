// PhysicsWorld::Backend: simulated bodies carried by a kinematic body (a ragdoll fixed on the
// spear) rest on it once they move with it as if fixed to it, and wake the moment anything
// disturbs them. A moving body never sleeps in Bullet; one at rest on its carrier does, and
// only the pose of its group's first body is written each step (the others hang below it in
// the object tree, where their local poses do not change). A group at rest leaves Bullet's world
// with its joints (as idle bodies do) and comes back when it wakes: it is part of its carrier.
#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

using namespace bullet;

namespace {

// At rest: every body moves with its carrier's motion at its centre of mass within these (Bullet
// puts a body lying on the ground to sleep within 0.8 m/s and 1 rad/s), for kRestSeconds in a
// row, while the carrier's own motion is steady.
constexpr float kRestSpeed = 0.8f;    // m/s, relative to the carrier
constexpr float kRestTurn = 2.0f;     // rad/s, relative to the carrier
constexpr float kRestSeconds = 0.5f;  // of game time
// The carrier changes its motion by more than this: its load would swing, so it wakes.
constexpr float kWakeAcceleration = 1.0f;      // m/s^2, about a 6 degree lean under gravity
constexpr float kWakeTurnAcceleration = 2.0f;  // rad/s^2

/// Returns the velocities the kinematic `carrier` takes into this step (its pose before it is
/// held in its interpolation transform until Bullet steps).
void CarrierMotion(const btRigidBody& carrier, float dt, btVector3& linear, btVector3& angular) {
    linear = angular = btVector3(0, 0, 0);
    if (dt > 0)
        btTransformUtil::calculateVelocity(carrier.getInterpolationWorldTransform(),
                                           carrier.getWorldTransform(), dt, linear, angular);
}

/// Returns the velocity of the point `at` moving rigidly with `carrier` (m/s).
btVector3 PointVelocity(const btRigidBody& carrier, const btVector3& linear,
                        const btVector3& angular, const btVector3& at) {
    return linear + angular.cross(at - carrier.getCenterOfMassPosition());
}

}  // namespace

void PhysicsWorld::Backend::FindCarriedGroups() {
    // Joints between simulated bodies, and those from a kinematic body to a simulated one.
    std::vector<CarriedGroup> found;
    std::vector<int> owner(bodies_.size(), -1);  // group of each simulated body, -2: several
    for (const auto& j : joints_) {
        if (!j || !j->constraint || j->bodyB < 0) continue;
        const BodyEntry& a = *bodies_[j->bodyA];
        const BodyEntry& b = *bodies_[j->bodyB];
        if (a.kinematic == b.kinematic) continue;
        const int carrier = a.kinematic ? j->bodyA : j->bodyB;
        const int root = a.kinematic ? j->bodyB : j->bodyA;
        if (owner[root] != -1) {  // hangs from two carriers: never rests
            if (owner[root] >= 0) found[owner[root]].carrier = -1;
            owner[root] = -2;
            continue;
        }
        owner[root] = static_cast<int>(found.size());
        found.push_back({.carrier = carrier, .members = {root}});
    }
    // Every simulated body joined to a group's first one, through simulated bodies only.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& j : joints_) {
            if (!j || !j->constraint || j->bodyB < 0) continue;
            const BodyEntry& a = *bodies_[j->bodyA];
            const BodyEntry& b = *bodies_[j->bodyB];
            if (a.kinematic || b.kinematic) continue;
            int& ga = owner[j->bodyA];
            int& gb = owner[j->bodyB];
            if (ga == gb) continue;
            if (ga == -2 || gb == -2 || (ga >= 0 && gb >= 0)) {
                if (ga >= 0) found[ga].carrier = -1;
                if (gb >= 0) found[gb].carrier = -1;
                continue;
            }
            const int g = ga >= 0 ? ga : gb;
            const int joining = ga >= 0 ? j->bodyB : j->bodyA;
            (ga >= 0 ? gb : ga) = g;
            found[g].members.push_back(joining);
            grew = true;
        }
    }
    std::erase_if(found, [](const CarriedGroup& g) { return g.carrier < 0; });

    // Groups that stay as they were keep their state; a resting one that changed wakes.
    for (CarriedGroup& old : carried_) {
        auto same = std::find_if(found.begin(), found.end(), [&](const CarriedGroup& g) {
            return g.carrier == old.carrier && g.members == old.members;
        });
        if (same != found.end()) {
            same->still = old.still;
            same->age = old.age;
            same->resting = old.resting;
            same->carrierVelocity = old.carrierVelocity;
            same->carrierTurning = old.carrierTurning;
        } else if (old.resting) {
            WakeGroup(old);
        }
    }
    carried_ = std::move(found);
}

void PhysicsWorld::Backend::ParkGroup(const CarriedGroup& g) {
    // Its joints leave Bullet's world with it, the one to the carrier too.
    for (int slot : g.members) bodies_[slot]->parked = true;
    for (auto& j : joints_)
        if (j && j->constraint) PlaceConstraint(*j);
    for (int slot : g.members) world_->removeRigidBody(bodies_[slot]->body.get());
}

void PhysicsWorld::Backend::WakeGroup(CarriedGroup& g) {
    g.resting = false;
    g.still = 0;
    bool unparked = false;
    for (int slot : g.members) {
        BodyEntry* e = slot < static_cast<int>(bodies_.size()) ? bodies_[slot].get() : nullptr;
        if (!e || !e->resting || !e->parked || !e->component || !e->inBullet) continue;
        world_->addRigidBody(e->body.get(), GroupOf(e->layer), -1);
        e->parked = false;
        unparked = true;
    }
    if (unparked)
        for (auto& j : joints_)
            if (j && j->constraint) PlaceConstraint(*j);
    const BodyEntry* carrier =
        g.carrier < static_cast<int>(bodies_.size()) ? bodies_[g.carrier].get() : nullptr;
    const bool carried = carrier && carrier->component && carrier->inBullet;
    if (carried) SyncParkedPose(*carrier);
    // As the carrier held them at the last step, moving with it as it moved then: the state they
    // would have had as bodies fixed to it. This step's change of the carrier's motion then
    // reaches them through their joints.
    const Pose carrierPose =
        carried ? ComposeInverse(ToPose(carrier->body->getInterpolationWorldTransform()),
                                 carrier->comOffset)
                : Pose{};
    const btVector3 centre =
        carried ? carrier->body->getInterpolationWorldTransform().getOrigin() : btVector3(0, 0, 0);
    for (int slot : g.members) {
        BodyEntry* e = slot < static_cast<int>(bodies_.size()) ? bodies_[slot].get() : nullptr;
        if (!e || !e->resting) continue;
        e->resting = false;
        if (!e->component || !e->inBullet || e->kinematic) continue;
        btRigidBody& b = *e->body;
        if (carried && !e->codeMoved) {  // code that has just put it elsewhere wins
            const Pose world = Compose(carrierPose, e->restPose);
            const btTransform t = ToBt(Compose(world, e->comOffset));
            b.setWorldTransform(t);
            b.setInterpolationWorldTransform(t);
            e->previous = e->current = world;
            b.setLinearVelocity(
                (g.carrierVelocity + g.carrierTurning.cross(t.getOrigin() - centre)) *
                b.getLinearFactor());
            b.setAngularVelocity(g.carrierTurning * b.getAngularFactor());
        }
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
        world_->updateSingleAabb(&b);
    }
}

void PhysicsWorld::Backend::RestingMotion(const BodyEntry& e, Vec3& linear, Vec3& angular) const {
    const btRigidBody& carrier = *bodies_[e.restCarrier]->body;
    const btVector3 l = carrier.getLinearVelocity(), a = carrier.getAngularVelocity();
    const Pose world = WorldPose(e.component->transform()).rigid();
    linear = ToVec(PointVelocity(carrier, l, a, ToBt(Compose(world, e.comOffset).position)));
    angular = ToVec(a);
}

void PhysicsWorld::Backend::WriteRestingPoses(const CarriedGroup& g) {
    const BodyEntry& carrier = *bodies_[g.carrier];
    const Pose carrierPose =
        ComposeInverse(ToPose(carrier.body->getWorldTransform()), carrier.comOffset);
    for (int slot : g.members) {
        BodyEntry& e = *bodies_[slot];
        // A body whose parent rests with it keeps its local pose: the parent carries it.
        if (e.parentBody >= 0 && bodies_[e.parentBody]->resting) continue;
        WriteTransform(e, Compose(carrierPose, e.restPose));
        e.previous = e.current = Compose(carrierPose, e.restPose);
    }
}

void PhysicsWorld::Backend::KeepCarriedAtRest(float dt) {
    for (CarriedGroup& g : carried_) {
        if (!g.resting) continue;
        const BodyEntry& carrier = *bodies_[g.carrier];
        bool disturbed = !carrier.component || !carrier.inBullet || !carrier.kinematic;
        if (!disturbed) {
            btVector3 linear, angular;
            CarrierMotion(*carrier.body, dt, linear, angular);
            disturbed = (linear - g.carrierVelocity).length() > kWakeAcceleration * dt ||
                        (angular - g.carrierTurning).length() > kWakeTurnAcceleration * dt;
        }
        for (size_t i = 0; i < g.members.size() && !disturbed; ++i) {
            const BodyEntry& e = *bodies_[g.members[i]];
            // Pushed, moved by code, or woken inside Bullet (a contact, a change of it).
            disturbed = !e.component || !e.inBullet || e.kinematic || e.codeMoved ||
                        e.body->getActivationState() != ISLAND_SLEEPING;
        }
        if (disturbed)
            WakeGroup(g);
        else
            WriteRestingPoses(g);
    }
}

void PhysicsWorld::Backend::SetCarriedCalming(float perSecond, float afterSeconds) {
    calming_ = std::max(perSecond, 0.0f);
    calmAfter_ = std::max(afterSeconds, 0.0f);
}

void PhysicsWorld::Backend::Calm(const CarriedGroup& g, float dt) {
    const btRigidBody& k = *bodies_[g.carrier]->body;
    const btVector3 linear = k.getLinearVelocity(), angular = k.getAngularVelocity();
    const btScalar keep = std::exp(-calming_ * dt);
    for (int slot : g.members) {
        btRigidBody& b = *bodies_[slot]->body;
        const btVector3 with = PointVelocity(k, linear, angular, b.getCenterOfMassPosition());
        b.setLinearVelocity(with + (b.getLinearVelocity() - with) * keep);
        b.setAngularVelocity(angular + (b.getAngularVelocity() - angular) * keep);
    }
}

void PhysicsWorld::Backend::SettleCarried(float dt) {
    for (CarriedGroup& g : carried_) {
        const BodyEntry& carrier = *bodies_[g.carrier];
        if (!carrier.component || !carrier.inBullet) continue;
        const btRigidBody& k = *carrier.body;
        const btVector3 linear = k.getLinearVelocity(), angular = k.getAngularVelocity();
        g.age += dt;
        if (!g.resting) {
            bool still = (linear - g.carrierVelocity).length() <= kWakeAcceleration * dt &&
                         (angular - g.carrierTurning).length() <= kWakeTurnAcceleration * dt;
            if (still && calming_ > 0 && g.age >= calmAfter_) Calm(g, dt);
            for (size_t i = 0; i < g.members.size() && still; ++i) {
                const BodyEntry& e = *bodies_[g.members[i]];
                if (!e.component || !e.inBullet || e.kinematic || e.hasForces) {
                    still = false;
                    break;
                }
                const btRigidBody& b = *e.body;
                const btVector3 v = b.getLinearVelocity() -
                                    PointVelocity(k, linear, angular, b.getCenterOfMassPosition());
                still = v.length() < kRestSpeed &&
                        (b.getAngularVelocity() - angular).length() < kRestTurn;
            }
            g.still = still ? g.still + dt : 0;
            if (g.still >= kRestSeconds) {
                // Laid to rest where it is, in the carrier's frame.
                g.resting = true;
                const Pose carrierPose =
                    ComposeInverse(ToPose(k.getWorldTransform()), carrier.comOffset);
                const Pose toCarrier = Inverse(carrierPose);
                for (int slot : g.members) {
                    BodyEntry& e = *bodies_[slot];
                    e.resting = true;
                    e.restCarrier = g.carrier;
                    e.restPose = Compose(toCarrier, e.current);
                    e.body->forceActivationState(ISLAND_SLEEPING);
                }
                ParkGroup(g);
            }
        }
        g.carrierVelocity = linear;
        g.carrierTurning = angular;
    }
}

}  // namespace skewer
