#include "ui/button_animator.h"

#include "platform/core/scene_object.h"
#include "platform/tween/tweener.h"

namespace skewer {

void ButtonAnimator::OnStart() {
    originalScale = transform().localScale();
    tweenid = Tweener::Scale(object(), originalScale * scale, kHalfPulse).SetLoopPingPong().id();
}

void ButtonAnimator::OnEnabled() {
    if (tweenid != 0 && Tweener::HasCurrent()) Tweener::Resume(tweenid);
}

void ButtonAnimator::OnDisabled() {
    if (tweenid != 0 && Tweener::HasCurrent()) Tweener::Pause(tweenid);
}

}  // namespace skewer
