/*
 * Builds each tween from the property's present value, its target and a setter that the tween
 * service calls with the value in between. The setters hold a Ref, not a C++ reference, to reach
 * their element.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/core/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace skewer::UiTweens {

// The service stops a tween once its target is gone, so each step finds its element.

TweenHandle MoveAnchored(RectTransform& rect, Vec2 to, float seconds) {
    Ref<RectTransform> r = rect;
    return Tweener::Drive(rect, rect.object(), Vec3(rect.anchoredPosition, 0), Vec3(to, 0), seconds,
                          [r](Vec3 v) { r->anchoredPosition = Vec2(v); });
}

TweenHandle MoveAnchoredAxis(RectTransform& rect, int axis, float to, float seconds) {
    // The setter writes this component alone, so x and y can be driven independently.
    const int a = axis == 0 ? 0 : 1;
    Ref<RectTransform> r = rect;
    return Tweener::Drive(rect, rect.object(), rect.anchoredPosition[a], to, seconds,
                          [r, a](float v) { r->anchoredPosition[a] = v; });
}

// Acts on `color`, not the tint, so a Button's state tint still multiplies the faded alpha.
TweenHandle Fade(Graphic& graphic, float to, float seconds) {
    Ref<Graphic> g = graphic;
    return Tweener::Drive(graphic, graphic.object(), graphic.color.a, to, seconds,
                          [g](float v) { g->SetAlpha(v); });
}

}  // namespace skewer::UiTweens
