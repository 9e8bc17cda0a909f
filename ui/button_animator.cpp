/*
 * Keeps one endless scale tween going, known by its id: disabling pauses it, enabling resumes it,
 * and an id that no longer runs is replaced by a new pulse.
 */
#include "ui/button_animator.h"

#include "platform/core/scene_object.h"
#include "platform/tween/tweener.h"

namespace skewer {

void ButtonAnimator::OnStart() {
    originalScale = transform().localScale();
    StartPulse();
}

void ButtonAnimator::StartPulse() {
    // A cancelled pulse can stop at any size; without this reset the new one would swing from
    // there.
    transform().SetLocalScale(originalScale);
    tweenid = Tweener::Scale(object(), originalScale * scale, kHalfPulse)
                  .SetLoopPingPong()
                  .SetRunWhilePaused()
                  .id();
}

void ButtonAnimator::OnEnabled() {
    if (tweenid == 0 || !Tweener::HasCurrent()) return;  // before the first frame: OnStart
    if (Tweener::IsRunning(tweenid))
        Tweener::Resume(tweenid);
    else
        StartPulse();
}

void ButtonAnimator::OnDisabled() {
    if (tweenid != 0 && Tweener::HasCurrent()) Tweener::Pause(tweenid);
}

void ButtonAnimator::OnUpdate() {
    if (tweenid != 0 && Tweener::HasCurrent() && !Tweener::IsRunning(tweenid)) StartPulse();
}

}  // namespace skewer
