#pragma once
// Collision: what a contact report (Component::OnContactBegin / Stay / End) tells the receiver
// about the other party. The record and its contact points are valid during the call only.
//
// Reports go to every component of the receiving collider's object and of its body's object.
// The pair of colliders is the unit: a body with two colliders touching the ground gets two
// reports per step, one per pair; one pair is reported at most once per step.

#include <span>

#include "platform/core/math.h"

namespace skewer {

class Collider;
class Rigidbody;
class SceneObject;

/// One point of contact, seen from the receiver.
struct ContactPoint {
    Vec3 point{0};         ///< world position, halfway between the two surfaces
    Vec3 normal{0};        ///< unit, from the other party towards the receiver
    float separation = 0;  ///< distance between the surfaces in m; negative when they overlap
};

struct Collision {
    Collider* collider = nullptr;            ///< the other collider (never null in a report)
    Rigidbody* rigidbody = nullptr;          ///< its body, or nullptr for a static collider
    SceneObject* object = nullptr;           ///< its body's object, or its own when it has no body
    Collider* thisCollider = nullptr;        ///< the receiver's collider of the pair
    std::span<const ContactPoint> contacts;  ///< empty in an end report
    /// The receiver's velocity minus the other's, in m/s, just before the step (its length is
    /// the speed of the impact in a begin report).
    Vec3 relativeVelocity{0};
};

}  // namespace skewer
