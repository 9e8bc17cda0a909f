/*
 * Applies small turns in local space, either to the transform each frame or to a rigid body each
 * physics step; the mode flag lets just one of the two callbacks act.
 */
#include "input_camera/rotator.h"

#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace skewer {
namespace {

/// Turns `t` about its own axes by Euler angles in degrees.
void TurnLocal(Transform& t, Vec3 degrees) {
    // Multiplying on the right applies the turn in the object's own frame; the reverse order would
    // turn it about the parent's axes.
    t.SetLocalRotation(t.localRotation() * EulerDegrees(degrees));
}

}  // namespace

void Rotator::OnStart() {
    if (!startWithRandomRotation) return;
    Vec3 start(0);
    // Axes with zero speed get no random angle, so an object spinning about y alone is not tilted.
    for (int a = 0; a < 3; ++a)
        if (rotation[a] != 0) start[a] = Random::Range(0.0f, 360.0f);
    TurnLocal(transform(), start);
}

void Rotator::OnUpdate() {
    if (rigidBodyRotation) return;
    TurnLocal(transform(), rotation * Time::deltaTime());
}

}  // namespace skewer

namespace skewer {

void Rotator::OnFixedUpdate() {
    if (!rigidBodyRotation) return;
    if (!rb) rb = object().GetComponentInChildren<Rigidbody>(/*includeInactive=*/true);
    if (Rigidbody* body = rb.get())
        body->MoveRotation(body->rotation() * EulerDegrees(rotation * Time::fixedDeltaTime()));
}

}  // namespace skewer
