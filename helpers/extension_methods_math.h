#pragma once
// More of ExtensionMethods: rounding and remapping of numbers and vectors, statistics over
// arrays of vectors, the overlap of two rect transforms and the length of a named clip.

#include <string_view>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace skewer::ExtensionMethods {

/// Rounds each component to `decimalPlaces` (0 or less: whole numbers), halves to even.
[[nodiscard]] Vec3 Round(Vec3 vector3, int decimalPlaces);
/// Maps `s` linearly from a1..a2 onto b1..b2, without clamping.
[[nodiscard]] float Map(float s, float a1, float a2, float b1, float b2);
/// Returns the component-wise mean; the zero vector for an empty array.
[[nodiscard]] Vec3 Average(const std::vector<Vec3>& arr);
/// Returns a centred moving average with an odd window (an even `size` is reduced by one);
/// `data` itself when the window is below 2 or longer than the data. The first and last
/// window/2 elements keep their values.
[[nodiscard]] std::vector<Vec3> SimpleMovingAverage(const std::vector<Vec3>& data, int size);
/// Returns the component-wise minimum; logs "Vector is empty" and returns zero when empty.
[[nodiscard]] Vec3 Min(const std::vector<Vec3>& arr);
/// True when the rectangles at the two transforms' local positions, of their own sizes,
/// overlap with positive area (touching is not overlapping).
[[nodiscard]] bool RectOverlaps(const RectTransform& rectTrans1, const RectTransform& rectTrans2);
/// Returns the length in seconds of the animator's first clip named exactly `clipName`, or 0.
[[nodiscard]] float GetClipTime(std::string_view clipName, const Animator& animator);

}  // namespace skewer::ExtensionMethods
