#pragma once
// UIRevealHandler: sits on one animated element of a panel and knows how to hide it and bring
// it back: sliding in from a side by one screen width or height (UIManager::screen), growing
// from nothing, or fading in, optionally with a burst of particles as the reveal ends.
// A UIRevealSequencer on the panel drives it.
//
// Use:
//   auto& h = label.AddComponent<UIRevealHandler>();
//   h.revealType = UIRevealHandler::RevealType::ScaleUp;
//   h.transitionTime = 0.25f;
//
// The hidden state of the moves is relative: each PrepareForReveal shifts the element by one
// screen width or height and each Reveal shifts it back, so the element returns to its resting
// place when prepares and reveals are paired. Scale and alpha use absolute end values (scale
// 1, alpha originalAlphaVal). The element needs a RectTransform, and a FadeIn element a UiImage;
// its own active flag must be on in the scene data, so that the handler is created with its
// panel's first activation. All on scaled game time.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/particles/particle_system.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweener.h"
#include "platform/ui/rect_transform.h"

namespace skewer {

class UIRevealHandler : public ComponentOf<UIRevealHandler> {
  public:
    enum class RevealType : int32_t {
        MoveLeft = 0,   ///< hidden one screen width right, enters from the right
        MoveRight = 1,  ///< hidden one screen width left, enters from the left
        MoveUp = 2,     ///< hidden one screen height down, enters from below
        MoveDown = 3,   ///< hidden one screen height up, enters from above
        ScaleUp = 4,    ///< hidden at scale 0, grows to 1
        FadeIn = 5,     ///< hidden at alpha 0, back to originalAlphaVal
    };

    // Scene data.
    RevealType revealType = RevealType::MoveLeft;
    /// Template of a particle effect played when the reveal has ended; optional.
    Ref<SceneObject> revealParticles;
    /// Duration of the reveal, seconds; also this element's share of the stagger.
    float transitionTime = 0.3f;
    TweenEase easingCurve = TweenEase::InOutBack;

    // Taken when created.
    Ref<ParticleSystem> ps;  ///< the element's own copy of revealParticles
    Ref<RectTransform> rt;
    float originalAlphaVal = 0;  ///< the image's alpha when created (FadeIn only)

    /// Puts the element into its hidden state and deactivates it.
    void PrepareForReveal();
    /// Activates the element and starts its reveal; none for an unknown type.
    TweenHandle Reveal();

    /// Slide one component of `rt`'s anchored position by the offset, with easingCurve.
    TweenHandle moveLeft(RectTransform& rt, float leftOffset, float _transitionTime);
    TweenHandle moveRight(RectTransform& rt, float rightOffset, float _transitionTime);
    TweenHandle moveUp(RectTransform& rt, float upOffset, float _transitionTime);
    TweenHandle moveDown(RectTransform& rt, float downOffset, float _transitionTime);
    /// Tweens the alpha of the element's image, and of every image and label below it, to
    /// `targetAlpha` with easingCurve; returns the handle of the element's own image.
    TweenHandle fadeTo(RectTransform& rt, float targetAlpha, float _transitionTime);

    /// Takes rt, the original alpha and a stopped copy of the particles.
    void OnCreated() override;

  private:
    TweenHandle Slide(RectTransform& target, int axis, float delta, float duration);
};

}  // namespace skewer
