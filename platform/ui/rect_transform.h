#pragma once
// RectTransform: where a UI element sits in its parent rectangle. The anchors are fractions
// of the parent's rectangle ((0, 0) its lower-left corner, (1, 1) its upper-right corner); the
// anchored position is the offset of the element's pivot from its anchor reference point (the
// point between the anchors, weighted by the pivot), in canvas units; sizeDelta is the size
// beyond the anchors' spread.
//
// Use:
//   auto& rt = panel.AddComponent<RectTransform>();
//   rt.anchorMin = {0, 0}; rt.anchorMax = {1, 1};   // stretch over the parent
//   rt.anchoredPosition.x -= 100;
//   Vec3 onScreen = rt.position();                   // pixels, for an element of a canvas
//   rt.SetParent(&other, /*worldPositionStays=*/true);
//
// The parent rectangle is the nearest RectTransform above the element; for an element with
// none it is its Canvas's rectangle (canvas.h) when it carries one, else the screen.
//
// The anchored position is the truth; the object's Transform follows it: its local position
// (x, y) is the pivot's place relative to the parent's pivot, written by the canvas layout each
// frame and by the calls here that need world positions. z and the local rotation and scale
// stay the Transform's own (scale tweens on a UI element act on the Transform). Under a
// screen-space canvas, world positions are screen pixels (origin bottom left, y up).

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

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
    /// Returns rect() for a parent rectangle of `parentSize`.
    [[nodiscard]] Rect RectIn(Vec2 parentSize) const;
    /// Returns LayoutLocalPosition() for the parent rectangle `parentRect` (relative to the
    /// parent's pivot).
    [[nodiscard]] Vec2 LocalPositionIn(const Rect& parentRect) const;
    /// Returns the size of the parent rectangle in canvas units.
    [[nodiscard]] Vec2 parentSize() const;
    /// Returns the nearest RectTransform above this element, or nullptr.
    [[nodiscard]] RectTransform* parent() const;

    /// Returns where the layout puts the pivot relative to the parent's pivot: the anchor
    /// reference point plus the anchored position (canvas units of the parent).
    [[nodiscard]] Vec2 LayoutLocalPosition() const;
    /// Writes the layout's local position into the Transform (x, y), for this element and every
    /// RectTransform above it, so that world positions read now are current.
    void SyncTransforms();

    /// Returns the pivot's world position (screen pixels under a screen-space canvas).
    [[nodiscard]] Vec3 position();
    /// Moves the element so that its pivot lands on `world`, by changing the anchored position
    /// (the z of `world` goes into the Transform's local z).
    void SetPosition(Vec3 world);
    /// Returns the anchored position that would put the pivot on `world` (its x and y), for
    /// anchored-position tweens towards a place on screen.
    [[nodiscard]] Vec2 AnchoredPositionFor(Vec3 world);
    /// Moves the element under `newParent` (nullptr: no UI parent). With `worldPositionStays`
    /// it keeps its place and size on screen: the anchored position and the Transform's scale
    /// are recomputed for the new parent.
    void SetParent(RectTransform* newParent, bool worldPositionStays);
};

}  // namespace skewer
