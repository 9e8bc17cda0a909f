#pragma once
// The humanoid's animations, made in code: idle, run and two getting-up clips (from lying face
// up and face down), and the controller that picks idle or run by the "Speed" parameter.
// Bone tracks use the bone names of the humanoid template.

#include <memory>

#include "platform/anim/animator_controller.h"

namespace skewer::content {

inline constexpr const char* kIdleState = "Idle";
inline constexpr const char* kRunState = "Run";
inline constexpr const char* kGetUpFaceUpState = "GetUpFaceUp";
inline constexpr const char* kGetUpFaceDownState = "GetUpFaceDown";
inline constexpr const char* kSpeedParameter = "Speed";
/// Speed (units per second) from which the run plays.
inline constexpr float kRunThreshold = 0.1f;

/// Returns the shared controller for humanoids whose hips stand `hipHeight` metres above the
/// root (made once per hip height).
[[nodiscard]] std::shared_ptr<const AnimatorController> HumanoidController(float hipHeight);

}  // namespace skewer::content
