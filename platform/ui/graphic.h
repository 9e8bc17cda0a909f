#pragma once
// Graphic: what every drawn UI element shares, a colour with alpha. UiImage (ui_image.h) and Text
// (text.h) derive from it. The element's RectTransform gives the rectangle it is drawn in.
//
// Use:
//   Color c = label.color; c.a = 0.5f; label.color = c;    // or UiTweens::Fade(label, 0.5f, t)
//
// A graphic is drawn while it is live (enabled, on an active element) and its colour has some
// alpha. A Button may tint its target graphic (pressed, disabled); the tint multiplies the
// colour when drawn and when hits are tested.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};

    /// Returns the colour as drawn: color × tint, per channel.
    [[nodiscard]] Color drawColor() const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    }
    /// Sets the alpha of `color`, keeping red, green and blue.
    void SetAlpha(float alpha) { color.a = alpha; }
    [[nodiscard]] Color tint() const { return tint_; }
    /// Sets the multiplier a Button applies for its state.
    void SetTint(Color tint) { tint_ = tint; }

  private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace skewer
