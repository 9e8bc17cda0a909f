#include "platform/physics/physics_world.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/bullet/backend.h"

namespace skewer {
namespace {

/// Worlds alive, oldest first; the newest is current.
std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<Backend>(*this)) {
    Worlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine::HasCurrent()) Engine::Current().RemoveService(*this);
    backend_.reset();  // components still in the world are left outside any world
    std::erase(Worlds(), this);
}

PhysicsWorld* PhysicsWorld::Current() {
    return Worlds().empty() ? nullptr : Worlds().back();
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

void PhysicsWorld::StepPhysics(float fixedDeltaTime) {
    bullet::StepClock clock;
    if (Engine::HasCurrent()) {
        const TimeState& t = Engine::Current().time();
        clock = {.frame = t.frameCount, .frameEnd = t.time, .frameSeconds = t.deltaTime};
    }
    backend_->Step(fixedDeltaTime, clock);
}

void PhysicsWorld::PollExternal() {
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
