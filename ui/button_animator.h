#pragma once
// ButtonAnimator: makes an element (a button, as a rule) pulse in size without end: from its own
// local scale to `scale` times it and back, 0.8 s each way, on scaled game time (and on real
// time while the game is paused, so that the pause panel's buttons pulse too). The pulse is
// paused while the component is not live and resumes where it stopped. A pulse that was
// cancelled (every scene reload cancels every tween) starts again from the element's own scale
// as soon as the element shows, so a button pulses whenever it shows.
//
// Use: play.AddComponent<ButtonAnimator>();

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

class ButtonAnimator : public ComponentOf<ButtonAnimator> {
  public:
    /// Id of the pulse tween; 0 before the first frame.
    uint64_t tweenid = 0;
    /// Factor of the pulse's far end relative to the element's own scale (scene data).
    float scale = 0.8f;
    /// The element's local scale before its first frame.
    Vec3 originalScale{0};

    void OnStart() override;
    /// Resumes the pulse, or starts it again when it was cancelled.
    void OnEnabled() override;
    void OnDisabled() override;
    /// Starts the pulse again when it was cancelled while the element showed.
    void OnUpdate() override;

  private:
    static constexpr float kHalfPulse = 0.8f;  // seconds each way

    /// Puts the element back at its own scale and starts a new pulse from there.
    void StartPulse();
};

}  // namespace skewer
