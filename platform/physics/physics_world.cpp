/*
 * Passes settings, steps and counts on to the Backend, which holds the simulation itself. In a
 * frame, OnPhysicsStep advances it by a fixed step, telling it where the frame stands in game
 * time; OnAfterUpdate then has it write the interpolated poses from the frame and step lengths.
 */
#include "platform/physics/physics_world.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/bullet/backend.h"

namespace skewer {

PhysicsWorld::PhysicsWorld()
    : FrameService(ServicePlace::kPhysics), backend_(std::make_unique<Backend>(*this)) {}

// Resetting in the body destroys the backend while registration_ still exists; by member order
// registration_ would go first.
PhysicsWorld::~PhysicsWorld() {
    backend_.reset();  // components still in the world are left outside any world
}

PhysicsWorld* PhysicsWorld::Current() {
    return CurrentService<PhysicsWorld>::Get();
}

Vec3 PhysicsWorld::gravity() const {
    return backend_->gravity();
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    backend_->SetGravity(gravity);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    backend_->SetLayerCollision(a, b, collide);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    return backend_->GetLayerCollision(a, b);
}

void PhysicsWorld::SetCarriedCalming(float perSecond, float afterSeconds) {
    backend_->SetCarriedCalming(perSecond, afterSeconds);
}

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime) {
    bullet::StepClock clock;
    // Without an engine the clock keeps its default values, so a world can also be stepped by
    // hand.
    if (Engine::HasCurrent()) {
        const TimeState& t = Engine::Current().time();
        clock = {.frame = t.frameCount, .frameEnd = t.time, .frameSeconds = t.deltaTime};
    }
    backend_->Step(fixedDeltaTime, clock);
}

void PhysicsWorld::OnAfterUpdate() {
    backend_->WriteInterpolated(Time::deltaTime(), Time::fixedDeltaTime());
}

int PhysicsWorld::bodyCount() const {
    return backend_->bodyCount();
}

int PhysicsWorld::colliderCount() const {
    return backend_->colliderCount();
}

int PhysicsWorld::steppedObjectCount() const {
    return backend_->steppedObjectCount();
}

int PhysicsWorld::steppedJointCount() const {
    return backend_->steppedJointCount();
}

}  // namespace skewer
