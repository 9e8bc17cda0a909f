#pragma once
// CameraShake: jitters a transform's local position while `shakeDuration` runs down. At most
// 2 s of shaking can be queued. The shaken transform must not be the one a follow rig moves:
// put it on a child of the rig.
//
// Use: shake.shakeDuration += 0.2f;

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace skewer {

class CameraShake : public ComponentOf<CameraShake> {
  public:
    Ref<Transform> camTransform;  ///< the transform shaken; the own one when not set
    float shakeDuration = 0;      ///< seconds of shaking left
    float shakeAmount = 0.05f;    ///< jitter radius, local units
    float decreaseFactor = 1.0f;  ///< run-down of `shakeDuration` per second of game time

    /// The longest shake that can be queued, seconds.
    static constexpr float kMaxDuration = 2;

    void OnCreated() override;
    void OnEnabled() override;
    void OnUpdate() override;

  private:
    Vec3 originalPos{0};
};

/// Returns a uniformly random point inside the unit sphere, from the engine's random source.
[[nodiscard]] Vec3 RandomInsideUnitSphere();

}  // namespace skewer
