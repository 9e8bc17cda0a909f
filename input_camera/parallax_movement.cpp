/*
 * Maps the tracked object's place in its clamp area to an offset around this component's object,
 * then moves the camera part of the way there each frame. Without a control, the camera's local
 * position decays towards zero instead.
 */
#include "input_camera/parallax_movement.h"

#include <algorithm>

#include "platform/core/time.h"

namespace skewer {

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

void ParallaxMovement::OnUpdate() {
    const float dt = Time::deltaTime();
    if (!infinityControl) {
        const Vec3 local = cameraTransform->localPosition();
        cameraTransform->SetLocalPosition(local - local * std::min(1.0f, 3 * dt));
        return;
    }
    const InfinityControl& c = *infinityControl;
    const Vec3 p = c.transform().position();
    const Vec3 i = c.initialPos;
    const Vec2 mn = c.minClampVector;
    const Vec2 mx = c.maxClampVector;
    const Vec2 m = movementMultiplier;
    Vec3 o(0);
    if (c.movementPlane == InfinityControl::Plane::XY) {
        const float tx = InverseLerp(i.x + mn.x, i.x + mx.x, p.x);
        const float ty = InverseLerp(i.y + mn.y, i.y + mx.y, p.y);
        // Remaps 0..1 to -1..1: with bounds -2 and 2 around 0, x = 1 gives tx = 0.75 and so half
        // of m.x.
        o = {m.x * (2 * tx - 1), m.y * (2 * ty - 1), 0};
    } else if (c.movementPlane == InfinityControl::Plane::XZ) {
        const float tx = InverseLerp(i.x + mn.x, i.x + mx.x, p.x);
        // The clamp vectors hold the plane's second axis in y, so their y bounds world z here.
        const float tz = InverseLerp(i.z + mn.y, i.z + mx.y, p.z);
        o = {m.x * (2 * tx - 1), 0, m.y * (2 * tz - 1)};
    }
    const Vec3 target = transform().position() + o;
    const Vec3 now = cameraTransform->position();
    cameraTransform->SetPosition(now + (target - now) * std::min(1.0f, 4 * dt));
}

}  // namespace skewer
