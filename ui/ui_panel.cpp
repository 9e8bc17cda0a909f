/*
 * Moves a panel in or out by shifting its anchors one parent size, and keeps the open state, the
 * object's active flag and the callback lists in step with that motion. A toggle stores the new
 * state, then takes the configured direction down to the one anchor slide that the four directions
 * share. A separate delayed call announces the end, not the slide's own completion. The offset
 * helpers move only the anchored position and leave state and callbacks alone.
 */
#include "ui/ui_panel.h"

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/ui_tweens.h"

namespace skewer {

void UIPanel::OnCreated() {
    rt = object().GetComponent<RectTransform>();
}

Vec2 UIPanel::RoundVector(Vec2 vector) {
    // std::nearbyint rounds in the default mode, to nearest with halves to even.
    return {std::nearbyint(vector.x), std::nearbyint(vector.y)};
}

// The state is stored before the callbacks run, so a listener that asks for the same state again
// takes the early return. With the default directions a close takes an anchor's y from 0 to 1 and
// an open takes it back to 0; the two directions must be opposites for the panel to return to its
// place.
TweenHandle UIPanel::TogglePanel(float _transitionTime, bool show) {
    const float d = _transitionTime;
    if (isOpen == show) return Tweener::DelayedCall(nullptr, 0, [] {});
    isOpen = show;
    SceneObject& self = object();
    // The end call is scheduled after the slide starts, so in the frame both end the slide's
    // last step comes first and Opened / Closed see the panel in place.
    if (show) {
        self.SetActive(true);
        Opening.Invoke();
        if (d == 0) {
            Opened.Invoke();
            return movement(showMovementDirection, d);
        }
        TweenHandle slide = movement(showMovementDirection, d);
        Tweener::DelayedCall(&self, d, [this] { Opened.Invoke(); });
        return slide;
    }
    Closing.Invoke();
    auto finishClose = [this] {
        Closed.Invoke();
        object().SetActive(false);
    };
    // Here the object is inactive before its anchors move, which works because a zero-length slide
    // writes the rect directly and starts no tween.
    if (d == 0) {
        finishClose();
        return movement(hideMovementDirection, d);
    }
    TweenHandle slide = movement(hideMovementDirection, d);
    Tweener::DelayedCall(&self, d, finishClose);
    return slide;
}

TweenHandle UIPanel::movement(MovementDirection direction, float _transitionTime) {
    RectTransform& target = *rt;
    switch (direction) {
        case MovementDirection::Up:
            return newMoveUp(target, 0, _transitionTime);
        case MovementDirection::Down:
            return newMoveDown(target, 0, _transitionTime);
        case MovementDirection::Left:
            return newMoveLeft(target, 0, _transitionTime);
        case MovementDirection::Right:
            return newMoveRight(target, 0, _transitionTime);
    }
    return {};
}

TweenHandle UIPanel::newMoveUp(RectTransform& target, float, float _transitionTime) {
    return AnchorSlide(target, {0, 1}, _transitionTime);
}
TweenHandle UIPanel::newMoveDown(RectTransform& target, float, float _transitionTime) {
    return AnchorSlide(target, {0, -1}, _transitionTime);
}
TweenHandle UIPanel::newMoveLeft(RectTransform& target, float, float _transitionTime) {
    return AnchorSlide(target, {-1, 0}, _transitionTime);
}
TweenHandle UIPanel::newMoveRight(RectTransform& target, float, float _transitionTime) {
    return AnchorSlide(target, {1, 0}, _transitionTime);
}

// Rounding covers both axes: a slide begun at y 0.3 and moved by 1 aims at 1.3 and ends at 1.
// Resting anchors must be whole, since 0.25 and 0.75 would become 0 and 1 on the axis that does
// not move and stretch the panel.
TweenHandle UIPanel::AnchorSlide(RectTransform& target, Vec2 unit, float duration) {
    const Vec2 startAnchorMin = target.anchorMin;
    const Vec2 startAnchorMax = target.anchorMax;
    const Vec2 targetAnchorMin = RoundVector(startAnchorMin + unit);
    const Vec2 targetAnchorMax = RoundVector(startAnchorMax + unit);
    if (duration == 0) {
        target.anchorMin = targetAnchorMin;
        target.anchorMax = targetAnchorMax;
        target.anchoredPosition = Vec2(0);
        return {};
    }
    Ref<RectTransform> slid = target;
    // The eased value is not clamped: an overshooting curve swings past both ends.
    return Tweener::Value(
               &target.object(), 0.0f, 1.0f, duration,
               [=](float v) {
                   RectTransform* r = slid.get();
                   if (!r) return;
                   r->anchorMin = startAnchorMin + (targetAnchorMin - startAnchorMin) * v;
                   r->anchorMax = startAnchorMax + (targetAnchorMax - startAnchorMax) * v;
                   r->anchoredPosition = Vec2(0);
               })
        .SetEase(easingCurve);
}

// The end is fixed from the position at the call, so a slide started during another on the same
// axis measures from wherever the element then is.
TweenHandle UIPanel::OffsetSlide(RectTransform& target, int axis, float delta, float duration) {
    return UiTweens::MoveAnchoredAxis(target, axis, target.anchoredPosition[axis] + delta, duration)
        .SetEase(easingCurve);
}

TweenHandle UIPanel::moveLeft(RectTransform& target, float leftOffset, float transitionTime) {
    return OffsetSlide(target, 0, -leftOffset, transitionTime);
}
TweenHandle UIPanel::moveRight(RectTransform& target, float rightOffset, float transitionTime) {
    return OffsetSlide(target, 0, rightOffset, transitionTime);
}
TweenHandle UIPanel::moveUp(RectTransform& target, float upOffset, float transitionTime) {
    return OffsetSlide(target, 1, upOffset, transitionTime);
}
TweenHandle UIPanel::moveDown(RectTransform& target, float downOffset, float transitionTime) {
    return OffsetSlide(target, 1, -downOffset, transitionTime);
}

}  // namespace skewer
