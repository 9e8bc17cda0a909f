#pragma once
// Easing curves of the tween service: linear and the standard Penner curves. Each maps the
// tween's linear progress t (0..1) onto the eased progress; the back curves overshoot.

namespace skewer {

enum class TweenEase { Linear, InBack, OutBack, InOutBack, InOutSine };

/// Returns the eased progress of `t` (0..1) for `ease`.
[[nodiscard]] float Ease(TweenEase ease, float t);

}  // namespace skewer
