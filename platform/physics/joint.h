#pragma once
// Joint: the base of the constraints between two bodies (FixedJoint, RagdollJoint). A joint sits
// on an object that has a Rigidbody and ties that body to `connectedBody`, or to the world when
// `connectedBody` is empty.
//
// Use:
//   auto& joint = hip.AddComponent<FixedJoint>();
//   joint.connectedBody = spearBody;        // takes effect at the next step
//
// The joint is made at the next step once both bodies are in the world, also when it was added
// inside a contact report. Its frames are taken from the bodies' poses at that moment (the
// joint holds them in the relative pose they have then) and kept while the joint exists.
// Changing `connectedBody` re-makes the joint from the current poses; other settings apply when
// the joint is made. A joint whose connected body is missing (destroyed or out of the world)
// holds nothing until that body is back. Jointed bodies do not collide with each other unless
// `enableCollision` is set.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_slot.h"
#include "platform/physics/physics_world.h"

namespace skewer {

class Rigidbody;

/// The body a joint is connected to: a Ref<Rigidbody> that counts every change made to any
/// joint's, so that the physics world looks its joints over again only when one of them changed.
class JointTarget : public Ref<Rigidbody> {
  public:
    using Ref<Rigidbody>::Ref;
    JointTarget(const Ref<Rigidbody>& other) : Ref<Rigidbody>(other) {}
    JointTarget(const JointTarget& other) : Ref<Rigidbody>(other) { ++revision_; }
    JointTarget& operator=(const JointTarget& other) {
        Ref<Rigidbody>::operator=(other);
        ++revision_;
        return *this;
    }
    ~JointTarget() = default;
    void Reset() {
        Ref<Rigidbody>::Reset();
        ++revision_;
    }
    /// Returns a number that changes whenever any joint's connected body is set.
    [[nodiscard]] static uint64_t revision() { return revision_; }

  private:
    static inline uint64_t revision_ = 0;
};

class Joint : public Component {
  public:
    Joint() = default;
    Joint(const Joint&) = default;
    ~Joint() override;

    /// The other body; empty: the joint holds its body to the world.
    JointTarget connectedBody;
    /// Lets the two jointed bodies collide with each other.
    bool enableCollision = false;

    /// True while the joint is in the world and holds its bodies.
    [[nodiscard]] bool isConnected() const;

    void OnEnabled() override;
    void OnDisabled() override;

  private:
    friend class PhysicsWorld::Backend;
    detail::PhysicsSlot slot_;
};

}  // namespace skewer
