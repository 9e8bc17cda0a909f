#pragma once
// ParallaxMovement: shifts a camera transform by a small offset that follows where a drag
// control's object stands within its clamp area (towards the side it was steered to, for
// positive multipliers), and eases it back to the middle when no drag control is attached.
// The easing is per frame, on scaled game time.

#include "input_camera/infinity_control.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace skewer {

class ParallaxMovement : public ComponentOf<ParallaxMovement> {
  public:
    Ref<Transform> cameraTransform;        ///< moved; a child of this component's object
    Ref<InfinityControl> infinityControl;  ///< drives the shift; none eases back
    Vec2 movementMultiplier{0.1f, 0.1f};   ///< largest shift on the plane's two axes, units

    void OnUpdate() override;
};

/// Returns (v - a) / (b - a) clamped to 0..1, and 0 when a equals b.
[[nodiscard]] float InverseLerp(float a, float b, float v);

}  // namespace skewer
