/*
 * Hides one element and brings it back with a slide, a scale or a fade. Creation records what a
 * reveal needs later, PrepareForReveal applies the hidden state with zero-second tweens and
 * switches the object off, and Reveal switches it on and runs the opposite motion over
 * transitionTime. Both read UIManager::screen when called, so the size must be the same in both
 * for a moved element to land where it rested.
 */
#include "ui/ui_reveal_handler.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_tweens.h"
#include "ui/ui_manager.h"

namespace skewer {

void UIRevealHandler::OnCreated() {
    rt = object().GetComponent<RectTransform>();
    // The alpha has to be read before the first PrepareForReveal takes it to 0, since Reveal uses
    // it as the end of the fade.
    if (revealType == RevealType::FadeIn) {
        if (const auto* image = object().GetComponent<UiImage>()) originalAlphaVal = image->color.a;
    }
    if (SceneObject* particles = revealParticles.get()) {
        SceneObject& copy = Instantiate(*particles);
        ps = copy.GetComponent<ParticleSystem>();
        copy.engine().SetParent(copy, &object(), true);
        copy.transform().SetLocalPosition(Vec3(0));
        if (ps) ps->Stop();
    }
}

// Moves shift against the reveal's direction. On a screen 1080 wide, a MoveLeft element resting at
// x 40 goes to 1120 and Reveal returns it to 40; a second prepare in between would put it at 2200.
void UIRevealHandler::PrepareForReveal() {
    RectTransform& r = *rt;
    const Vec2 screen = UIManager::screen;
    switch (revealType) {
        case RevealType::MoveLeft:
            moveRight(r, screen.x, 0);
            break;
        case RevealType::MoveRight:
            moveLeft(r, screen.x, 0);
            break;
        case RevealType::MoveUp:
            moveDown(r, screen.y, 0);
            break;
        case RevealType::MoveDown:
            moveUp(r, screen.y, 0);
            break;
        case RevealType::ScaleUp:
            Tweener::Scale(r.object(), Vec3(0), 0);
            break;
        case RevealType::FadeIn:
            fadeTo(r, 0, 0);
            break;
    }
    object().SetActive(false);
}

TweenHandle UIRevealHandler::Reveal() {
    object().SetActive(true);
    if (ps) {
        // The callback keeps its own reference to the particles instead of the handler, and tests
        // it again once the delay is over.
        Ref<ParticleSystem> burst = ps;
        Tweener::DelayedCall(nullptr, transitionTime, [burst] {
            if (burst) burst->Play();
        });
    }
    RectTransform& r = *rt;
    const Vec2 screen = UIManager::screen;
    switch (revealType) {
        case RevealType::MoveLeft:
            return moveLeft(r, screen.x, transitionTime);
        case RevealType::MoveRight:
            return moveRight(r, screen.x, transitionTime);
        case RevealType::MoveUp:
            return moveUp(r, screen.y, transitionTime);
        case RevealType::MoveDown:
            return moveDown(r, screen.y, transitionTime);
        case RevealType::ScaleUp:
            return Tweener::Scale(r.object(), Vec3(1), transitionTime).SetEase(easingCurve);
        case RevealType::FadeIn:
            return fadeTo(r, originalAlphaVal, transitionTime);
    }
    return {};
}

TweenHandle UIRevealHandler::Slide(RectTransform& target, int axis, float delta, float duration) {
    return UiTweens::MoveAnchoredAxis(target, axis, target.anchoredPosition[axis] + delta, duration)
        .SetEase(easingCurve);
}

TweenHandle UIRevealHandler::moveLeft(RectTransform& target, float leftOffset,
                                      float _transitionTime) {
    return Slide(target, 0, -leftOffset, _transitionTime);
}
TweenHandle UIRevealHandler::moveRight(RectTransform& target, float rightOffset,
                                       float _transitionTime) {
    return Slide(target, 0, rightOffset, _transitionTime);
}
TweenHandle UIRevealHandler::moveUp(RectTransform& target, float upOffset, float _transitionTime) {
    return Slide(target, 1, upOffset, _transitionTime);
}
TweenHandle UIRevealHandler::moveDown(RectTransform& target, float downOffset,
                                      float _transitionTime) {
    return Slide(target, 1, -downOffset, _transitionTime);
}

TweenHandle UIRevealHandler::fadeTo(RectTransform& target, float targetAlpha,
                                    float _transitionTime) {
    TweenHandle own;
    if (auto* image = target.object().GetComponent<UiImage>())
        own = UiTweens::Fade(*image, targetAlpha, _transitionTime).SetEase(easingCurve);
    std::vector<Graphic*> below;
    for (size_t i = 0; i < target.object().childCount(); ++i)
        target.object().child(i).GetComponentsInChildren(below, true);
    for (Graphic* g : below) UiTweens::Fade(*g, targetAlpha, _transitionTime).SetEase(easingCurve);
    return own;
}

}  // namespace skewer
