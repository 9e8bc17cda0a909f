#pragma once
// Collider: the base of the shapes that take part in physics (BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider). A collider belongs to the nearest live Rigidbody on its object
// or above it; without one it is static. A trigger collider reports overlaps
// (OnTriggerEnter / Stay / Exit) and never pushes; a solid one reports contacts
// (OnContactBegin / Stay / End) and is pushed and pushes.
//
// Use:
//   auto& box = platform.AddComponent<BoxCollider>();
//   box.SetSize({10, 1, 10});
//   auto& zone = shield.AddComponent<SphereCollider>();
//   zone.SetTrigger(true);
//
// A collider is in the world while live: SetEnabled(false), or an inactive object, takes it
// out; bodies asleep on it then wake. Shapes use the object's scale as it is when the shape is
// built (when the collider enters the world or its settings change); a static collider whose
// scale changes is rebuilt. A solid collider on a child object of its body keeps the offset it
// had when the body's shape was built; a trigger follows its own transform every step. A static
// collider moved by code is placed anew at the next step without waking anything: things that
// move should carry a kinematic Rigidbody. The body a collider belongs to is found again when a
// Rigidbody enters or leaves the world above it, not when its object is moved in the hierarchy.
//
// Filtering uses layers: a collider on a body uses the layer of the body's object for contacts,
// a static one its own object's layer; ray casts use the collider's own object's layer.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_slot.h"
#include "platform/physics/physics_world.h"

namespace skewer {

class Mesh;
class Rigidbody;

/// A collider's shape in its object's local space, before scaling.
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0};              ///< offset of the shape's centre, local units
    Vec3 size{1};                ///< box: full size along x, y, z
    float radius = 0.5f;         ///< sphere and capsule
    float height = 2;            ///< capsule: end to end, caps included
    int direction = 1;           ///< capsule: axis 0 = x, 1 = y, 2 = z
    const Mesh* mesh = nullptr;  ///< mesh: the triangles (may be null: no shape)
};

class Collider : public Component {
  public:
    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    [[nodiscard]] bool isTrigger() const { return trigger_; }
    /// Makes the collider a trigger (reports overlaps, never pushes) or solid.
    void SetTrigger(bool trigger);

    /// Returns the collider's shape in local space.
    [[nodiscard]] virtual ColliderGeometry geometry() const = 0;
    /// Returns the world-space box around the collider at its transform's current pose.
    [[nodiscard]] Bounds bounds() const;
    /// Returns the body this collider belongs to: the one it is attached to in the world, or
    /// (out of the world) the nearest Rigidbody on its object or above it; nullptr for none.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    /// True while the collider is in a physics world.
    [[nodiscard]] bool isInWorld() const { return slot_.inWorld(); }

    void OnEnabled() override;
    void OnDisabled() override;

  protected:
    /// Tells the world that the shape changed; concrete colliders call it from their setters.
    void ShapeChanged();

  private:
    friend class PhysicsWorld::Backend;

    bool trigger_ = false;
    detail::PhysicsSlot slot_;
};

}  // namespace skewer
