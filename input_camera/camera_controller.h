#pragma once
// CameraController: the follow camera rig. After all motion each frame it moves its own
// transform towards a point placed relative to the current target and turns to look at it.
// A target's CameraOffsetData (if any) says where to sit, where to look and which field of
// view to use; otherwise the rig's fallback `offset` applies. A stack of temporary targets lets
// a caller borrow the camera and give it back.
//
// Use:
//   CameraController::Instance->SetTarget(&anchor);   // tweens the field of view if asked
//   CameraController::Instance->PushTempTarget(&boss);
//   CameraController::Instance->PopTempTarget();       // back to the anchor
//
// The rig's Camera is found on its object or among its children when the rig is created.
// Follow, turn, field-of-view tweens and shake run on scaled game time.

#include <vector>

#include "input_camera/camera_shake.h"
#include "input_camera/infinity_control.h"
#include "input_camera/parallax_movement.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/tween/tweener.h"

namespace skewer {

class CameraController : public ComponentOf<CameraController> {
  public:
    static inline Ref<CameraController> Instance;  ///< the controller created last

    // Tuning, set with the scene.
    Vec3 offset{0};                       ///< fallback offset when the target has no offset data
    bool localCoordinatesOffset = false;  ///< fallback offset in the target's own axes
    float lookAtSpeed = 10;               ///< rotation blend rate, per second
    float followSpeed = 10;               ///< position blend rate, per second
    bool useSmoothDamp = false;           ///< ease with the critically damped spring instead
    float smoothTime = 0.5f;              ///< spring time, seconds
    Ref<CameraShake> shake;               ///< driven by Shake()
    Ref<ParallaxMovement> parallaxMovement;

    Ref<Camera> mainCam;     ///< found when created
    float originalFov = 60;  ///< the camera's field of view when created, degrees

    /// Follows `newTarget` (none: stand still); tweens the field of view as its offset data asks.
    void SetTarget(SceneObject* newTarget);
    /// Follows a temporary target, remembering the current one at the first push.
    void PushTempTarget(SceneObject* newTempTarget);
    /// Drops the top temporary target; when the stack empties, returns to the remembered one.
    void PopTempTarget();
    /// Tweens the camera's field of view to `targetFov` degrees over 0.5 s.
    TweenHandle SetFov(float targetFov);
    /// Divides the fallback offset by `focusMultiplier`.
    void Focus(float focusMultiplier);
    /// Adds 0.2 s of shaking.
    void Shake();
    /// Hands the parallax layer a drag control to follow.
    void SetParallaxMovement(InfinityControl* infinityControl);
    /// Detaches the parallax layer's drag control.
    void DisableParralaxMovement();

    /// Returns the followed object, or nullptr.
    [[nodiscard]] SceneObject* target() const { return target_.get(); }
    /// Returns the spring velocity kept between frames, units per second.
    [[nodiscard]] Vec3 velocity() const { return vel; }
    [[nodiscard]] size_t tempTargetCount() const { return tempTargets.size(); }

    void OnCreated() override;
    void OnLateUpdate() override;

  private:
    Ref<SceneObject> target_;
    std::vector<Ref<SceneObject>> tempTargets;  // top is the back
    Ref<SceneObject> originalTarget;
    Vec3 vel{0};
};

}  // namespace skewer
