#pragma once
// Slow motion: the time-scale ramps that the player and the shield run. A ramp tweens the time
// scale from its current value to a target over 0.1 s of real time, and every step also sets
// the fixed physics step to 0.02 s times the time scale, so that physics keeps the same number
// of steps per unit of game time. A pulse is the whole sequence: down, hold, back up.
//
// Use:
//   SlowMotion::Pulse(shield, Shield::kSlowMoHoldSeconds);                 // a strike
//   SlowMotion::Pulse(player, PlayerController::kSlowMoHoldSeconds, [] {   // and then
//       /* ... */
//   });
//
// Overlapping ramps are not merged: each writes on its own schedule and the later one wins the
// frames in which both run.

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweener.h"

namespace skewer::SlowMotion {

inline constexpr float kSlowTimeScale = 0.1f;
inline constexpr float kNormalTimeScale = 1.0f;
/// Length of one ramp, seconds of real time.
inline constexpr float kRampSeconds = 0.1f;
/// Fixed physics step at time scale 1, seconds of game time.
inline constexpr float kBaseFixedStep = 0.02f;

/// Starts a ramp owned by `owner` from the current time scale to `timeScale`, ignoring the time
/// scale; returns its handle.
TweenHandle Ramp(SceneObject& owner, float timeScale);

/// Ramps down to kSlowTimeScale, holds `holdSeconds` of real time, ramps back to
/// kNormalTimeScale, then calls `afterwards` (when given). Each stage is owned by `owner`'s
/// object, and the sequence stops silently at the next stage once `owner` is gone.
void Pulse(Component& owner, float holdSeconds, void (*afterwards)() = nullptr);

}  // namespace skewer::SlowMotion
