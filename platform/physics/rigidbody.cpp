/*
 * Keeps a body's settings and stored velocities in the component and, while slot_ has a world,
 * carries changes over to the body's entry in that world's backend. Most settings go through
 * Changed, which either applies them to the entry or marks it for re-adding. Forces and moves are
 * only collected in the entry for the next step, whereas velocities are written straight to the
 * Bullet body. The getters read the simulation where it has an answer and otherwise fall back to
 * the stored velocity or the transform.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"

namespace skewer {

using namespace bullet;

namespace {

// Keeps the mass above zero, because Bullet takes a mass of 0 to mean a static body; SetMass(0)
// stores 1e-6.
constexpr float kMinMass = 1e-6f;  // kg

}  // namespace

Rigidbody::~Rigidbody() {
    // Normally it left in OnDisabled; this covers a body freed while still in the world.
    if (slot_.world) slot_.world->backend().RemoveBody(*this);
}

void Rigidbody::OnEnabled() {
    if (slot_.world) return;
    // With no current world the body stays out, and its settings wait in the fields.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->backend().AddBody(*this);
}

void Rigidbody::OnDisabled() {
    if (slot_.world) slot_.world->backend().RemoveBody(*this);
}

// The setters store their field before calling this, so out of the world there is nothing left to
// do. Motion settings are applied to the existing entry at once; a mass or kinematic change marks
// it for re-adding.
void Rigidbody::Changed(Change change) {
    if (!slot_.world) return;
    auto& backend = slot_.world->backend();
    if (change == Change::Motion)
        backend.ApplyBodySettings(backend.body(slot_.index));
    else
        backend.MarkReadd(slot_.index);
}

void Rigidbody::SetMass(float kilograms) {
    mass_ = std::max(kilograms, kMinMass);
    Changed(Change::Mass);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same value again must not clear the velocities or cause a re-add.
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    velocity_ = angularVelocity_ = Vec3(0);
    // Nothing pushes a kinematic body: pushes still waiting for the step go with the switch.
    if (kinematic && slot_.world) ClearRequests(slot_.world->backend().body(slot_.index));
    Changed(Change::Kinematic);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    Changed(Change::Motion);
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode) {
    interpolation_ = mode;
    // The entry has its own interpolation flag, so it is updated directly and neither kind of
    // Changed is needed.
    if (slot_.world)
        slot_.world->backend().body(slot_.index).interpolate =
            mode == RigidbodyInterpolation::Interpolate;
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    Changed(Change::Motion);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    Changed(Change::Motion);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    Changed(Change::Motion);
}

// --- Motion ----------------------------------------------------------------------------------

namespace {

/// Returns the velocities Bullet would have worked out for an idle kinematic body this step.
void IdleVelocity(const BodyEntry& e, float step, btVector3& linear, btVector3& angular) {
    linear = angular = btVector3(0, 0, 0);
    // Must come before the calculation, which reads the body's world transform. The result is the
    // pose difference over the step: 0.1 m in a 0.02 s step gives 5 m/s. With no step time yet,
    // both velocities stay zero.
    SyncParkedPose(e);
    if (step > 0)
        btTransformUtil::calculateVelocity(e.body->getInterpolationWorldTransform(),
                                           e.body->getWorldTransform(), step, linear, angular);
}

}  // namespace

Vec3 Rigidbody::velocity() const {
    if (slot_.world) {
        const auto& backend = slot_.world->backend();
        const BodyEntry& e = backend.body(slot_.index);
        if (e.body && e.inBullet && e.idle) {
            btVector3 linear, angular;
            IdleVelocity(e, backend.lastStep(), linear, angular);
            return ToVec(linear);
        }
        // Tested before the plain Bullet read, so that a body at rest on a carrier reports the
        // motion worked out by RestingMotion.
        if (e.resting) {
            Vec3 linear, angular;
            backend.RestingMotion(e, linear, angular);
            return linear;
        }
        if (e.body && e.inBullet) return ToVec(e.body->getLinearVelocity());
    }
    // Reached out of the world, or when the entry is not resting and has no body in Bullet: the
    // last value stored, not a measured one.
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    velocity_ = velocity;
    if (!slot_.world || kinematic_) return;
    BodyEntry& e = slot_.world->backend().body(slot_.index);
    // kinematic_ switches at once but the entry follows only at the next step, so both flags are
    // tested.
    if (!e.body || e.kinematic) return;
    // The factor masks each axis: with (1, 1, 0), a velocity of (3, 2, 5) reaches Bullet as (3, 2,
    // 0), while velocity_ keeps the full value.
    e.body->setLinearVelocity(ToBt(velocity) * e.body->getLinearFactor());
    // Bullet does not move a sleeping body, so the new velocity would have no effect without this.
    e.body->activate(true);
}

// Takes the same cases in the same order as velocity().
Vec3 Rigidbody::angularVelocity() const {
    if (slot_.world) {
        const auto& backend = slot_.world->backend();
        const BodyEntry& e = backend.body(slot_.index);
        if (e.body && e.inBullet && e.idle) {
            btVector3 linear, angular;
            IdleVelocity(e, backend.lastStep(), linear, angular);
            return ToVec(angular);
        }
        if (e.resting) {
            Vec3 linear, angular;
            backend.RestingMotion(e, linear, angular);
            return angular;
        }
        if (e.body && e.inBullet) return ToVec(e.body->getAngularVelocity());
    }
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
    angularVelocity_ = velocity;
    if (!slot_.world || kinematic_) return;
    BodyEntry& e = slot_.world->backend().body(slot_.index);
    if (!e.body || e.kinematic) return;
    e.body->setAngularVelocity(ToBt(velocity) * e.body->getAngularFactor());
    e.body->activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!slot_.world || kinematic_) return;
    BodyEntry& e = slot_.world->backend().body(slot_.index);
    switch (mode) {
        case ForceMode::Force:
            e.force += force;
            break;
        case ForceMode::Acceleration:
            // Becomes a force with the mass of this moment: 2 m/s^2 on 10 kg adds 20 N, and a
            // later SetMass does not rescale it.
            e.force += force * mass_;
            break;
        case ForceMode::Impulse:
            e.impulse += force;
            break;
        case ForceMode::VelocityChange:
            e.deltaV += force;
            break;
    }
    e.hasForces = true;
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!slot_.world || kinematic_) return;
    BodyEntry& e = slot_.world->backend().body(slot_.index);
    switch (mode) {
        case ForceMode::Force:
            e.torque += torque;
            break;
        case ForceMode::Acceleration:
            // Kept apart from `torque`, since converting it would take the body's inertia and not
            // just mass_.
            e.angularAccel += torque;
            break;
        case ForceMode::Impulse:
            e.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            e.deltaW += torque;
            break;
    }
    e.hasForces = true;
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!slot_.world || kinematic_) return;
    const Vec3 com = worldCenterOfMass();
    const float distance = glm::length(com - centre);
    if (radius > 0 && distance >= radius) return;
    // With force 1500, radius 5 and a distance of 2, this is 1500 * (1 - 0.4) = 900. The distance
    // is measured from the real centre; the lowered one below only affects the direction.
    const float magnitude = radius > 0 ? force * (1 - distance / radius) : force;
    Vec3 direction = com - (centre - kUp * upwardsModifier);
    // A centre of mass on the lowered centre gives no direction to normalise, so the push goes
    // straight up.
    direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : kUp;
    AddForce(direction * magnitude, mode);
}

void Rigidbody::MovePosition(Vec3 position) {
    if (!slot_.world) {
        transform().SetPosition(position);
        return;
    }
    BodyEntry& e = slot_.world->backend().body(slot_.index);
    // Waits in the entry for the step; a second call before then replaces the target instead of
    // adding to it.
    e.movePosition = position;
    e.moveRequested = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (!slot_.world) {
        transform().SetRotation(rotation);
        return;
    }
    BodyEntry& e = slot_.world->backend().body(slot_.index);
    e.moveRotation = glm::normalize(rotation);
    e.moveRequested = true;
}

// --- State -----------------------------------------------------------------------------------

Vec3 Rigidbody::position() const {
    if (slot_.world) {
        const auto& backend = slot_.world->backend();
        const BodyEntry& e = backend.body(slot_.index);
        // Bullet places a body by its centre of mass, so the pose is converted to that of the
        // object.
        if (e.body) return backend.BodyObjectPose(e).position;
    }
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (slot_.world) {
        const auto& backend = slot_.world->backend();
        const BodyEntry& e = backend.body(slot_.index);
        if (e.body) return backend.BodyObjectPose(e).rotation;
    }
    return transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (slot_.world) {
        const BodyEntry& e = slot_.world->backend().body(slot_.index);
        if (e.body) {
            // Brings the pose of a parked body up to date before it is read.
            SyncParkedPose(e);
            return ToVec(e.body->getCenterOfMassPosition());
        }
    }
    // Without a body there is no centre of mass to read, so the object's origin is used.
    return transform().position();
}

bool Rigidbody::IsSleeping() const {
    if (!slot_.world) return false;
    const BodyEntry& e = slot_.world->backend().body(slot_.index);
    // An idle kinematic body sleeps only inside Bullet: it still moves with its transform.
    // So does one at rest on a carrier: it moves with it.
    return e.body && !e.idle && !e.resting && e.body->getActivationState() == ISLAND_SLEEPING;
}

bool Rigidbody::isCarriedAtRest() const {
    return slot_.world && slot_.world->backend().body(slot_.index).resting;
}

void Rigidbody::WakeUp() {
    if (!slot_.world) return;
    BodyEntry& e = slot_.world->backend().body(slot_.index);
    // An idle body stays parked, as it follows its transform without being awake in Bullet.
    if (e.body && !e.idle) e.body->activate(true);
}

}  // namespace skewer
