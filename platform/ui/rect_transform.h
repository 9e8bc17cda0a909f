#pragma once
// RectTransform: where a UI element sits in its parent rectangle. The anchors are fractions
// of the parent's rectangle (0..1 on each axis); the anchored position is the offset of the
// element's pivot from the anchor point, in canvas units; sizeDelta is the size beyond the
// anchors' spread.
//
// Use:
//   auto& rt = panel.AddComponent<RectTransform>();
//   rt.anchorMin = {0, 0}; rt.anchorMax = {1, 1};   // stretch over the parent
//   rt.anchoredPosition.x -= 100;
//
// The parent rectangle is the nearest RectTransform above the element, or the screen.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

/// A rectangle given by its lower-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

class RectTransform : public ComponentOf<RectTransform> {
  public:
    Vec2 anchoredPosition{0};
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100, 100};

    /// Returns the element's rectangle relative to its pivot: size = sizeDelta + parent size
    /// × (anchorMax − anchorMin), origin = −pivot × size.
    [[nodiscard]] Rect rect() const;
    /// Returns the size of the parent rectangle in canvas units.
    [[nodiscard]] Vec2 parentSize() const;
};

}  // namespace skewer
