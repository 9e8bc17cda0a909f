#pragma once
// PhysicsWorld: the engine's rigid-body simulation (Bullet underneath). It is a frame service:
// the engine calls OnPhysicsStep once per physics step, after the OnFixedUpdate walk.
//
// Use:
//   Engine engine({.seed = 1, .fixedFrameTime = 0.02f});
//   PhysicsWorld physics;                 // becomes PhysicsWorld::Current()
//   engine.AddService(physics);
//   physics.SetLayerCollision(Layers::NameToLayer("Ragdoll"), 0, false);
//   SceneObject& box = CreateObject("Box");
//   box.AddComponent<BoxCollider>();
//   box.AddComponent<Rigidbody>();        // enters the world while live
//
// Bodies, colliders and joints join the current world when they become live (OnEnabled) and
// leave it when they stop being live; create the world before them. Changes to the world's
// structure (entering, leaving, new shapes, layer or kinematic changes) take effect at the next
// step, or at the next query (Physics::Raycast), whichever comes first.
//
// One physics step, in this order:
//  1. structural changes since the last step are applied;
//  2. kinematic bodies move towards the pose of their transforms (below); a simulated body
//     whose transform was set by code since the last step is moved there; pending
//     MovePosition / MoveRotation requests, forces and velocity changes are applied;
//  3. joints added or re-connected since the last step are made;
//  4. Bullet advances by exactly one step of `fixedDeltaTime` seconds;
//  5. simulated bodies write their poses to their transforms (parents before children);
//  6. contact and trigger pairs are read from Bullet's contact manifolds and compared with the
//     previous step's: begin, stay (not for pairs where nothing is awake) and end reports are
//     dispatched, each to every component of the collider's object and of its body's object
//     that is still on an active object (disabled components included);
//  7. structural changes made by the reports are applied.
//
// Pairs: two solid colliders touch when their surfaces are within 1 cm; a trigger pair must
// overlap. Static-static pairs never report; kinematic-kinematic and kinematic-static pairs only
// when one of them is a trigger. Every collider gets a number when it enters the world; pairs
// are reported in the order of (lower number, higher number), the lower one's side first, so a
// run is the same every time. Before each callback both colliders and the receiving object are
// checked again: a report may destroy, add, disable or deactivate anything. A pair whose
// collider leaves the world ends without a report.
//
// Kinematic bodies: what code does to a kinematic body's transform during a frame is reached
// over the physics steps of the next frame, in proportion to how far each step has gone into
// that frame's game time: the body follows its transform exactly one frame behind, moving as
// evenly as the transform did, even when frames and steps do not line up (60 frames against 50
// steps a second gives frames with no step and frames with two). Bodies carried on it (jointed
// ragdolls) then see no jolt. A body that just entered the world or turned kinematic, a
// MovePosition / MoveRotation request, and a transform set between two steps of one frame (by
// a physics-step hook) are there at the next step. Triggers follow their transforms at once.
//
// Carried bodies at rest: simulated bodies that hang by joints from a kinematic body (a
// ragdoll fixed on the spear) and have moved with it as if fixed to it for half a second (each
// within 0.8 m/s and 2 rad/s of the carrier's motion at its centre of mass, while the carrier
// changed its own motion by less than 1 m/s^2 and 2 rad/s^2) rest on it: Bullet stops solving
// them and they move with the carrier in the pose they had, one pose written a step for the
// whole group (Rigidbody::isCarriedAtRest). They are full bodies again, where the carrier
// holds them and moving with it, at the step where the carrier speeds up, slows down or turns
// faster than that (a stance change, the throw), stops being kinematic or leaves, the joints
// between them change, or one of them is pushed, moved by code or woken. While at rest the
// group is out of Bullet's world with its joints: other bodies pass through it and ray casts
// miss it until it wakes.
//
// Idle bodies: a kinematic body with nothing to collide with, no trigger and no joint to a
// simulated body (a bone of an animated character) is kept out of Bullet's world, with its
// joints, until one of those changes; it still follows its transform and reports its motion
// as any kinematic body does. A crowd of animated characters then costs Bullet nothing.
//
// Order: the solver takes the step's contacts in the order of the numbers of their colliders and
// bodies, and joints in the order they were made, whatever order Bullet found them in: a step
// comes out the same whatever else is in the world (idle bodies, far-away objects).
//
// Interpolation: a body with RigidbodyInterpolation::Interpolate does not write its pose in
// step 5; instead, once per frame after all physics steps (OnAfterUpdate, frame step 6), its
// transform is set to the pose blended between its last two steps by the fraction of a step of
// game time left over in the frame. Its transform thus trails the simulation by less than one
// step and moves smoothly when frames and steps do not line up; Rigidbody::position() always
// gives the pose of the last step.

#include <cstdint>
#include <memory>

#include "platform/core/current_service.h"
#include "platform/core/frame_service.h"
#include "platform/core/math.h"

namespace skewer {

class PhysicsWorld final : public FrameService {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Returns the newest one alive (see current_service.h), or nullptr.
    [[nodiscard]] static PhysicsWorld* Current();

    /// Gravity in m/s^2; (0, -9.81, 0) by default.
    [[nodiscard]] Vec3 gravity() const;
    void SetGravity(Vec3 gravity);

    /// Sets whether objects on layers `a` and `b` (0..31) collide and report to each other;
    /// every pair of layers does by default. Applies from the next step on.
    void SetLayerCollision(int a, int b, bool collide);
    /// Returns whether layers `a` and `b` collide.
    [[nodiscard]] bool GetLayerCollision(int a, int b) const;

    /// Calms carried bodies (see "Carried bodies at rest"): once a group has hung on its
    /// carrier for `afterSeconds`, its motion relative to the carrier decays at `perSecond`
    /// (1/s: by 63 % each 1 / perSecond seconds) in every step where the carrier moves
    /// steadily, so that it comes to rest sooner. A ragdoll's limbs otherwise swing on for many
    /// seconds after it is hung on (it has no joint friction). 0, the default: not calmed.
    void SetCarriedCalming(float perSecond, float afterSeconds);

    /// Advances the simulation by one step of `fixedDeltaTime` seconds and delivers its reports.
    void OnPhysicsStep(float fixedDeltaTime) override;
    /// Writes the blended poses of interpolated bodies for this frame (see the header).
    void OnAfterUpdate() override;

    /// Number of rigid bodies, and of colliders, in the world (for tests and tools).
    [[nodiscard]] int bodyCount() const;
    [[nodiscard]] int colliderCount() const;
    /// Number of objects (bodies and colliders of their own), and of joints, that Bullet itself
    /// goes over in a step: idle kinematic bodies and the joints between kinematic bodies are
    /// left out (for tests and tools).
    [[nodiscard]] int steppedObjectCount() const;
    [[nodiscard]] int steppedJointCount() const;

    /// The Bullet side; used by the physics components only.
    class Backend;
    [[nodiscard]] Backend& backend() { return *backend_; }

  private:
    std::unique_ptr<Backend> backend_;
    CurrentService<PhysicsWorld>::Registration registration_{*this};
};

}  // namespace skewer
