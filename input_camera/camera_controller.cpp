/*
 * Moves and turns a camera rig in the late update, towards the target held at that moment.
 * SetTarget and the temporary-target stack choose whom to follow and may start a field-of-view
 * tween; the motion itself reads the target's offset data again each frame. The spring velocity
 * carries over between frames. Shake and parallax are handled by separate components, which must
 * be assigned before the calls that use them.
 */
#include "input_camera/camera_controller.h"

#include <algorithm>

#include "input_camera/camera_offset_data.h"
#include "input_camera/smooth_damp.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace skewer {
namespace {

constexpr float kFovTweenSeconds = 0.5f;
constexpr float kShakePerCall = 0.2f;  // seconds

/// Returns the normalised interpolation from `a` to `b` along the shorter arc.
Quat Nlerp(Quat a, Quat b, float t) {
    // q and -q are the same rotation, but blending towards the one with a negative dot product
    // would take the long way round.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}

}  // namespace

void CameraController::OnCreated() {
    Instance = this;
    mainCam = object().GetComponentInChildren<Camera>(true);
    if (mainCam) originalFov = mainCam->fieldOfView;
    tempTargets.clear();
}

void CameraController::OnLateUpdate() {
    SceneObject* t = target_.get();
    if (!t) return;
    const float dt = Time::deltaTime();
    Transform& rig = transform();
    const Transform& tt = t->transform();
    const Vec3 p = tt.position();
    const Vec3 c = rig.position();

    Vec3 desired = p;
    Quat look = LookRotation(p - c, kUp);
    if (const auto* d = t->GetComponent<CameraOffsetData>()) {
        Vec3 direction;
        if (d->useLocalCoordiantes) {
            desired =
                p + tt.right() * d->offset.x + tt.up() * d->offset.y + tt.forward() * d->offset.z;
            // Aims from the desired seat rather than the current position, so this part does not
            // depend on how far the rig lags behind. The look offset uses the rig's axes from
            // before this frame's turn.
            direction = (p - desired) + rig.forward() * d->lookOffset.z +
                        rig.up() * d->lookOffset.y + rig.right() * d->lookOffset.x;
        } else {
            desired = p + d->offset;
            direction = (p - c) + d->lookOffset;
        }
        look = LookRotation(direction, kUp);
    } else if (localCoordinatesOffset) {
        desired = p + tt.right() * offset.x + tt.up() * offset.y + tt.forward() * offset.z;
    } else {
        desired = p + offset;
    }

    // The clamp stops overshoot on long frames: at speed 10 a 0.02 s frame covers 0.2 of the gap,
    // and a 0.25 s frame gives 2.5, cut to 1.
    const Vec3 moved = useSmoothDamp ? SmoothDamp(c, desired, vel, smoothTime, dt)
                                     : c + (desired - c) * std::clamp(followSpeed * dt, 0.0f, 1.0f);
    const Quat turned = Nlerp(rig.rotation(), look, std::clamp(lookAtSpeed * dt, 0.0f, 1.0f));
    rig.SetPositionAndRotation(moved, turned);
}

void CameraController::SetTarget(SceneObject* newTarget) {
    target_ = newTarget;
    if (!newTarget) return;
    const auto* d = newTarget->GetComponent<CameraOffsetData>();
    if (!d) return;
    if (d->changeFov) {
        SetFov(d->newFov);
    } else if (mainCam && mainCam->fieldOfView != originalFov) {
        SetFov(originalFov);
    }
}

TweenHandle CameraController::SetFov(float targetFov) {
    if (!mainCam) return {};
    const float current = mainCam->fieldOfView;
    // The tween outlasts this call, so it captures the Ref by value and skips the write when the
    // Ref is empty.
    Ref<Camera> cam = mainCam;
    return Tweener::Value(&object(), 0.0f, 1.0f, kFovTweenSeconds,
                          [cam, current, targetFov](float t) {
                              if (!cam) return;
                              cam->fieldOfView =
                                  current + (targetFov - current) * std::clamp(t, 0.0f, 1.0f);
                          })
        .SetEase(TweenEase::InOutSine);
}

void CameraController::PushTempTarget(SceneObject* newTempTarget) {
    // Saved only on the first push, or a second would replace the real target with a temporary
    // one. From A, pushing B and C and popping twice gives B, then A.
    if (tempTargets.empty()) originalTarget = target_;
    tempTargets.emplace_back(newTempTarget);
    SetTarget(newTempTarget);
}

void CameraController::PopTempTarget() {
    if (tempTargets.empty()) return;
    tempTargets.pop_back();
    if (tempTargets.empty())
        SetTarget(originalTarget.get());
    else
        target_ = tempTargets.back();
}

void CameraController::Focus(float focusMultiplier) {
    // Calls compound: a multiplier of 2 turns (0, 4, -8) into (0, 2, -4), then (0, 1, -2). It must
    // not be zero.
    offset = offset * (1 / focusMultiplier);
}

void CameraController::Shake() {
    shake->shakeDuration += kShakePerCall;
}

void CameraController::SetParallaxMovement(InfinityControl* infinityControl) {
    parallaxMovement->infinityControl = infinityControl;
}

void CameraController::DisableParralaxMovement() {
    parallaxMovement->infinityControl = nullptr;
}

}  // namespace skewer
