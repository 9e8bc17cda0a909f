#pragma once
// UIPanel: one screen of the user interface. It is opened (shown) or closed (hidden) at once, or
// by sliding the whole panel exactly one parent width or height in a configured direction:
// both anchors move by one whole unit (rounded, halves to even, so an interrupted slide still
// ends on whole units) and the anchored position is held at (0, 0). Four callback lists mark
// the moments of a transition.
//
// Use:
//   panel.TogglePanel(panel.TransitionTime(), true).SetOnComplete([] { /* opened */ });
//   panel.TogglePanel(0, false);                                          // close at once
//
// Order of events:
//   open,  d = 0: isOpen set; object activated; Opening; Opened; anchors jump; no handle
//   open,  d > 0: isOpen set; object activated; Opening; slide starts; after d s, Opened
//   close, d = 0: isOpen cleared; Closing; Closed; object deactivated; anchors jump; no handle
//   close, d > 0: isOpen cleared; Closing; slide starts; after d s, Closed, then deactivated
// A request for the state the panel is already in changes nothing and returns the handle of an
// empty delayed call of zero seconds (it completes on the tween service's next update), so a
// caller can always attach a completion to it. Slides and the scheduled Opened / Closed always
// run to their end; a later toggle does not cancel them. All on scaled game time.

#include <cstdint>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweener.h"
#include "platform/ui/rect_transform.h"

namespace skewer {

class UIPanel : public ComponentOf<UIPanel> {
  public:
    enum class MovementDirection : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

    // Scene data.
    MovementDirection showMovementDirection = MovementDirection::Down;
    MovementDirection hideMovementDirection = MovementDirection::Up;
    /// The configured slide duration, seconds.
    float transitionTime = 0.5f;
    TweenEase easingCurve = TweenEase::InOutBack;
    /// The logical state; must agree with where the panel starts.
    bool isOpen = true;

    /// The panel's own rect transform, taken when created.
    Ref<RectTransform> rt;

    CallbackList<> Opening;  ///< an open begins (the object is already active)
    CallbackList<> Opened;   ///< an open has finished
    CallbackList<> Closing;  ///< a close begins
    CallbackList<> Closed;   ///< a close has finished; the object is deactivated right after

    /// Returns the configured slide duration, seconds.
    [[nodiscard]] float TransitionTime() const { return transitionTime; }

    /// Opens (`show`) or closes the panel with a slide of `_transitionTime` seconds (0: at once).
    TweenHandle TogglePanel(float _transitionTime, bool show);
    /// Toggles with the configured duration.
    TweenHandle TogglePanel(bool show) { return TogglePanel(transitionTime, show); }
    void Show() { TogglePanel(transitionTime, true); }
    void Hide() { TogglePanel(transitionTime, false); }

    /// Starts the anchor slide of `direction` on `rt`; none for a value outside the enumeration.
    TweenHandle movement(MovementDirection direction, float _transitionTime);
    /// Anchor slides by one unit; the offset is not used.
    TweenHandle newMoveUp(RectTransform& rt, float upOffset, float _transitionTime);
    TweenHandle newMoveDown(RectTransform& rt, float downOffset, float _transitionTime);
    TweenHandle newMoveLeft(RectTransform& rt, float leftOffset, float _transitionTime);
    TweenHandle newMoveRight(RectTransform& rt, float rightOffset, float _transitionTime);
    /// Offset slides of one component of the anchored position, with the panel's easing.
    TweenHandle moveLeft(RectTransform& rt, float leftOffset, float transitionTime);
    TweenHandle moveRight(RectTransform& rt, float rightOffset, float transitionTime);
    TweenHandle moveUp(RectTransform& rt, float upOffset, float transitionTime);
    TweenHandle moveDown(RectTransform& rt, float downOffset, float transitionTime);

    /// Rounds each component to the nearest whole number, halves to even.
    [[nodiscard]] static Vec2 RoundVector(Vec2 vector);

    /// Takes the panel's rect transform.
    void OnCreated() override;

  private:
    TweenHandle AnchorSlide(RectTransform& target, Vec2 unit, float duration);
    TweenHandle OffsetSlide(RectTransform& target, int axis, float delta, float duration);
};

}  // namespace skewer
