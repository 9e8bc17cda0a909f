#pragma once
// InputHub: classifies the primary pointer every frame into two global flags, a one-frame tap
// pulse and a per-frame drag flag. Both thresholds are fractions of the screen width, so the
// classification is the same at any resolution.
//
// Use:
//   scene.AddComponent<InputHub>();            // one per scene; a second removes its object
//   if (InputHub::GotTap) OpenMenu();           // true only in the frame a tap ends
//   if (InputHub::GotDrag) ScrollMenu();        // true in each held frame that moves fast enough
//
// A tap is a press whose pointer never strayed `swipeDeltaMagnitude` screen widths from the
// press point and was released within that distance; it has no time limit. A drag is a held
// frame whose movement since the previous frame reaches `dragDeltaMagnitude` screen widths.
// A press and release within one frame is a tap; a release followed by a new press within one
// frame is a press. Destroying the registered hub clears both flags, so none outlives its scene.

#include "input_camera/infinity_control.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace skewer {

class InputHub : public ComponentOf<InputHub> {
  public:
    static inline Ref<InputHub> i;       ///< the registered instance
    static inline bool GotTap = false;   ///< true only in the frame in which a tap ends
    static inline bool GotDrag = false;  ///< true in each held frame that moves far enough

    float dragDeltaMagnitude = 0.02f;      ///< per-frame movement threshold, in screen widths
    float swipeDeltaMagnitude = 0.05f;     ///< tap limit from the press point, in screen widths
    Ref<InfinityControl> infinityControl;  ///< linked drag control; the classifier ignores it

    void OnCreated() override;
    void OnUpdate() override;
    void OnDestroyed() override;

  private:
    void Press(Vec3 p);
    void Release(Vec3 p, float screenWidth);

    Vec3 mouseDownPos{0};
    Vec3 mouseUpPos{0};
    Vec3 currentMousePos{0};
    Vec3 prevMousePos{0};
    bool tapCancelled = false;
};

}  // namespace skewer
