#pragma once
// Conversions between screen points and the local space of a rect transform, for elements of a
// screen-space canvas (world positions are screen pixels there, so no camera is involved).
//
// Use:
//   Vec2 local = RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, pointer);
//   bool over = RectTransformUtility::RectangleContainsScreenPoint(buttonRect, pointer);

#include "platform/core/math.h"

namespace skewer {

class RectTransform;

namespace RectTransformUtility {

/// Returns the point of `rect`'s local space (relative to its pivot, in its own units) that
/// lies under `screenPoint` (pixels, y up).
[[nodiscard]] Vec2 ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint);
/// True when `screenPoint` lies inside `rect`'s rectangle (edges included).
[[nodiscard]] bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint);

}  // namespace RectTransformUtility
}  // namespace skewer
