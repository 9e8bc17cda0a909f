/*
 * Jitters a transform around the local rest position taken when the component is enabled. Creation
 * must come before enabling, since it fills in the transform that enabling reads.
 */
#include "input_camera/camera_shake.h"

#include <algorithm>

#include "platform/core/random.h"
#include "platform/core/time.h"

namespace skewer {

Vec3 RandomInsideUnitSphere() {
    for (;;) {  // rejection sampling: about half the cube's points lie in the sphere
        const Vec3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                     Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1) return p;
    }
}

void CameraShake::OnCreated() {
    if (!camTransform) camTransform = transform();
}

void CameraShake::OnEnabled() {
    originalPos = camTransform->localPosition();
}

void CameraShake::OnUpdate() {
    shakeDuration = std::clamp(shakeDuration, 0.0f, kMaxDuration);
    if (shakeDuration > 0) {
        // Offsets from the rest position, not the current one, so the jitter does not add up into
        // drift.
        camTransform->SetLocalPosition(originalPos + RandomInsideUnitSphere() * shakeAmount);
        shakeDuration -= Time::deltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0;
        camTransform->SetLocalPosition(originalPos);
    }
}

}  // namespace skewer
