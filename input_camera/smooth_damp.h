#pragma once
// SmoothDamp: one step of the critically damped spring that game cameras use to ease towards a
// goal, with the velocity carried between steps by the caller.

#include "platform/core/math.h"

namespace skewer {

/// Returns the position one step of `deltaTime` seconds from `current` towards `target`, with
/// `smoothTime` seconds the rough time to arrive and no speed limit; updates `velocity`
/// (units per second). A step that would pass the target ends on it with zero velocity.
[[nodiscard]] Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime,
                              float deltaTime);

}  // namespace skewer
