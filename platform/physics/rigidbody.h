#pragma once
// Rigidbody: puts its scene object under physics. Colliders on the object, and on children that
// have no body of their own, make up its shape; without a Rigidbody above them colliders are
// static. A body is simulated (moved by forces, gravity and contacts) or kinematic (it follows
// its transform and pushes simulated bodies, but nothing pushes it).
//
// Use:
//   Rigidbody& body = npc.AddComponent<Rigidbody>();
//   body.SetMass(10);
//   body.SetKinematic(true);                                  // follows its transform
//   body.SetConstraints(RigidbodyConstraints::FreezePositionZ |
//                       RigidbodyConstraints::FreezeRotationX);
//   body.AddExplosionForce(1500, centre, 5);                  // applied over the next step
//
// Settings can be changed at any time, also before the body enters the world (they apply when it
// does); a change of isKinematic, mass or shape takes effect at the next step. Velocities, forces
// and moves need the body in the world: forces added while it is out are dropped, velocities set
// while it is out are applied when it enters. A template copy copies the settings and the stored
// velocities, never the simulation state.
//
// Bodies and transforms: a simulated body writes its pose to its transform after each step
// (see PhysicsWorld for interpolation); setting its own transform from code moves the body there
// at the next step and keeps its velocity. Moving a parent object does not drag a simulated body
// along: it keeps its place in the world. A kinematic body takes its transform's world pose at
// every step, also when a parent moved. The centre of mass is the centre of the body's colliders
// (the volume-weighted mean of several); later scale changes of the object are not followed.
// A body that becomes simulated starts at its transform's pose with no velocity of its own.
//
// Units: kilograms, metres, seconds; angular velocity in radians per second (world axes).

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_slot.h"
#include "platform/physics/physics_world.h"

namespace skewer {

/// How AddForce and AddExplosionForce act.
enum class ForceMode {
    Force,           ///< newtons, acting over the next step (mass-dependent)
    Impulse,         ///< newton-seconds, applied at once at the next step (mass-dependent)
    VelocityChange,  ///< m/s added at the next step (mass-independent)
    Acceleration,    ///< m/s^2, acting over the next step (mass-independent)
};

/// How a simulated body's transform follows the simulation (see PhysicsWorld).
enum class RigidbodyInterpolation { None, Interpolate };

/// Axes a simulated body may not move along or turn about (world axes); combine with |. A frozen
/// axis holds whatever the body is given: velocities set at any time (also before the freeze or
/// before it entered the world), forces, torques and contacts never move or turn it there.
enum class RigidbodyConstraints : uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

[[nodiscard]] constexpr RigidbodyConstraints operator|(RigidbodyConstraints a,
                                                       RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
/// Returns true when `set` holds every flag of `flags`.
[[nodiscard]] constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flags)) == static_cast<uint8_t>(flags);
}

class Rigidbody : public ComponentOf<Rigidbody> {
  public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    // --- Settings ------------------------------------------------------------------------
    /// Mass in kg (at least 1e-6); 1 by default.
    [[nodiscard]] float mass() const { return mass_; }
    void SetMass(float kilograms);
    [[nodiscard]] bool isKinematic() const { return kinematic_; }
    /// Makes the body kinematic (follows its transform) or simulated; velocities are cleared, and
    /// forces not yet applied are dropped when it turns kinematic.
    void SetKinematic(bool kinematic);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    [[nodiscard]] RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode);
    [[nodiscard]] RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Linear drag per second (0 by default): velocity shrinks by about e^-drag each second.
    [[nodiscard]] float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular drag per second (0.05 by default).
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // --- Motion --------------------------------------------------------------------------
    /// Linear velocity of the centre of mass in m/s.
    [[nodiscard]] Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    /// Angular velocity in rad/s about world axes.
    [[nodiscard]] Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 velocity);
    /// Adds a force at the centre of mass for the next step (see ForceMode for units).
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Adds a torque about world axes for the next step (N m, or the ForceMode's analogue).
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from `centre` with `force` (N in Force mode) falling off linearly to
    /// zero at `radius` metres (no fall-off when radius <= 0). The direction runs from the centre,
    /// lowered by `upwardsModifier` metres, to the body's centre of mass.
    void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    /// Moves the body to a world position at the next step (kinematic: with the velocity that
    /// takes it there; simulated: a teleport that keeps the velocity). Out of the world it sets
    /// the transform.
    void MovePosition(Vec3 position);
    /// Turns the body to a world rotation at the next step.
    void MoveRotation(Quat rotation);

    // --- State ---------------------------------------------------------------------------
    /// World position of the body's object as of the last step (its transform when out of the
    /// world).
    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    /// World position of the centre of mass (the centre of its colliders).
    [[nodiscard]] Vec3 worldCenterOfMass() const;
    /// True while the simulation has put the body to sleep.
    [[nodiscard]] bool IsSleeping() const;
    /// Wakes the body up (and, at rest on a carrier, the bodies that rest with it).
    void WakeUp();
    /// True while the body hangs still from a kinematic body that carries it and so is not
    /// simulated (see PhysicsWorld: carried bodies at rest); it still moves with its carrier.
    [[nodiscard]] bool isCarriedAtRest() const;
    /// True while the body is in a physics world.
    [[nodiscard]] bool isInWorld() const { return slot_.inWorld(); }

    void OnEnabled() override;
    void OnDisabled() override;

  private:
    friend class PhysicsWorld::Backend;

    enum class Change { Kinematic, Mass, Motion };
    void Changed(Change change);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vec3 velocity_{0};         // kept while out of the world
    Vec3 angularVelocity_{0};  // kept while out of the world
    detail::PhysicsSlot slot_;
};

}  // namespace skewer
