#pragma once
// Canvas: the root of a user interface drawn in screen space, over the 3D view. The canvas is
// laid out for a portrait reference resolution and scaled uniformly to the screen: the scale is
// the smaller of screen width / reference width and screen height / reference height, so the
// whole reference area always fits the window, and the canvas rectangle grows along the other
// axis (elements anchored to the edges follow them).
//
// Use:
//   SceneObject& root = CreateObject("Canvas");
//   root.AddComponent<RectTransform>();
//   auto& canvas = root.AddComponent<Canvas>();     // referenceResolution 540 x 960
//   SceneObject& button = CreateObject("Play", &root);
//   button.AddComponent<RectTransform>();             // then a UiImage and a Button
//
// A canvas is a root object. Its RectTransform is driven: it fills the screen, its Transform
// sits at the screen's centre with the scale factor as its scale, so world positions below it
// are screen pixels. Live canvases register with the UI service (ui_system.h), which routes the
// pointer to them; the renderer's UI drawer paints them in ascending `sortingOrder`. The UI
// service must exist before a canvas becomes live, or that canvas is neither routed nor drawn.
//
// Layout() walks the active elements in drawing order (parents before children, earlier
// siblings first), brings their Transforms up to date and gives each its world quad.

#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace skewer {

class Graphic;

/// One laid-out element: where its local rectangle lands on the screen. A local point (x, y)
/// of the element is at origin + axisX × x + axisY × y (screen pixels).
struct UiNode {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  ///< the element's live graphic, or nullptr
    Rect local;                  ///< rect() in the element's own units
    Vec2 origin{0};
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};

    /// Returns the screen position of local point `p`.
    [[nodiscard]] Vec2 ToScreen(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    /// Returns the local point at screen position `p` (the origin for a collapsed element).
    [[nodiscard]] Vec2 ToLocal(Vec2 p) const;
    /// True when screen point `p` lies inside the element's rectangle (edges included).
    [[nodiscard]] bool Contains(Vec2 p) const;
};

class Canvas : public ComponentOf<Canvas> {
  public:
    /// The size the interface is designed for, in canvas units (portrait).
    Vec2 referenceResolution{540, 960};
    /// Canvases with a higher order are drawn later (on top) and take the pointer first.
    int sortingOrder = 0;

    /// Returns the factor from canvas units to screen pixels.
    [[nodiscard]] float scaleFactor() const;
    /// Returns the canvas rectangle's size in canvas units (the screen ÷ scaleFactor()).
    [[nodiscard]] Vec2 size() const;

    /// Lays out every active element below the canvas; see the header comment. The nodes point
    /// at the elements as they are now: use them at once, before anything is destroyed.
    std::span<const UiNode> Layout();
    /// Returns the nodes of the last Layout() (same caveat).
    [[nodiscard]] std::span<const UiNode> nodes() const { return nodes_; }

    /// Puts the canvas's own RectTransform and Transform where they belong for the screen now.
    void PlaceRoot();

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

  private:
    void LayoutChildren(const SceneObject& object, const UiNode& parent);

    std::vector<UiNode> nodes_;  // reused by every layout
};

}  // namespace skewer
