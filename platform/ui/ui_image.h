#pragma once
// UiImage: a UI element drawn as a coloured rectangle, or as a sprite tinted by its colour. It
// may take pointer hits: the topmost image that takes hits under a press receives it (see
// ui_system.h), and a Button on it or above it is clicked.
//
// Use:
//   auto& img = element.AddComponent<UiImage>();
//   img.color = {0.1f, 0.6f, 1, 1};
//   img.sprite = roundedSprite;
//   img.raycastTarget = false;      // let touches through (labels, decorations)
//
// An image takes a hit only while it is live, `raycastTarget` is on and its drawn alpha is at
// least `minHitAlpha`: a fading image (the full-screen fade) can take hits only while it is
// opaque enough to hide what is under it.

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace skewer {

class UiImage : public ComponentOf<UiImage, Graphic> {
  public:
    Sprite sprite;
    /// Takes pointer hits (blocking what is under it, the game included).
    bool raycastTarget = true;
    /// The lowest drawn alpha at which the image still takes hits (0: even when invisible).
    float minHitAlpha = 0;
    /// Draws the sprite at its own aspect ratio, centred in the rectangle.
    bool preserveAspect = false;

    /// True when the image takes a hit now (live, raycastTarget, alpha ≥ minHitAlpha).
    [[nodiscard]] bool TakesHits() const {
        return isLive() && raycastTarget && drawColor().a >= minHitAlpha;
    }
};

}  // namespace skewer
