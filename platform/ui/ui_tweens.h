#pragma once
// The user interface's property tweens, made with the tween service: a rect transform's anchored
// position and a graphic's alpha. Each is owned by the element's object, starts from the
// property's value now, and stops silently once the element (or its object) is gone; with no
// duration it acts at once and returns an absent handle, as the service's own tweens do.
//
// Use:
//   UiTweens::MoveAnchored(rect, {0, 120}, 0.3f).SetEase(TweenEase::OutBack);
//   UiTweens::MoveAnchoredAxis(rect, 1, 40, 0.2f);   // y only
//   UiTweens::Fade(image, 0, 0.2f).SetOnComplete([] { /* ... */ });

#include "platform/core/math.h"
#include "platform/tween/tweener.h"

namespace skewer {

class RectTransform;
class Graphic;

namespace UiTweens {

/// Tweens both components of the anchored position to `to` over `seconds`.
TweenHandle MoveAnchored(RectTransform& rect, Vec2 to, float seconds);
/// Tweens one component of the anchored position (0: x, any other: y); the other is left alone.
TweenHandle MoveAnchoredAxis(RectTransform& rect, int axis, float to, float seconds);
/// Tweens the alpha of the graphic's colour (red, green and blue stay).
TweenHandle Fade(Graphic& graphic, float to, float seconds);

}  // namespace UiTweens
}  // namespace skewer
