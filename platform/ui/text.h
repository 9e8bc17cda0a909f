#pragma once
// Text: a UI label, drawn in its rectangle with a font face, a size in canvas units, a colour
// and a horizontal alignment; lines are split at '\n' and the block is centred vertically.
// Labels never take pointer hits.
//
// Use:
//   auto& label = element.AddComponent<Text>();
//   label.text = "LEVEL 7";
//   label.font = FontFace::Bold;
//   label.fontSize = 56;
//   label.alignment = TextAlignment::Center;
//
// Readable at every window size: the drawn size is fontSize × the canvas scale, shrunk to fit
// the label's width when `shrinkToFit` is on, but never below a readable floor (about 10
// pixels) unless the text would then leave the window; a label drawn larger than its box stays
// inside the window.

#include <string>

#include "platform/core/math.h"
#include "platform/ui/graphic.h"

namespace skewer {

enum class FontFace { Regular, Bold };
enum class TextAlignment { Left, Center, Right };

class Text : public ComponentOf<Text, Graphic> {
  public:
    std::string text;
    FontFace font = FontFace::Regular;
    /// Letter height from descent to ascent, in canvas units.
    float fontSize = 32;
    TextAlignment alignment = TextAlignment::Center;
    /// Shrinks the letters so the widest line fits the rectangle's width.
    bool shrinkToFit = true;
    /// A copy drawn under the text, offset by `shadowOffset` canvas units (alpha 0: none).
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{2, -3};
};

}  // namespace skewer
