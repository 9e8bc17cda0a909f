/*
 * Maps linear progress to eased progress with one formula per curve and no state; up to rounding,
 * the curves start at 0 and end at 1, and the back ones leave that range in between.
 */
#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace skewer {
namespace {
constexpr float kBack = 1.70158f;             // the standard overshoot of the back curves
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot spread over both halves
}  // namespace

float Ease(TweenEase ease, float t) {
    switch (ease) {
        case TweenEase::Linear:
            return t;
        case TweenEase::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case TweenEase::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case TweenEase::InOutBack: {
            const float u = t * 2;
            // The halves meet at 0.5: at t = 0.5, u is 1 and v is -1, so the second formula gives
            // 0.5 * (-1 + 2).
            if (u < 1) return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
            const float v = u - 2;
            return 0.5f * (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2);
        }
        case TweenEase::InOutSine:
            return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
    }
    return t;
}

}  // namespace skewer
