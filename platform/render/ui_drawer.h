#pragma once
// UiDrawer: paints every live canvas (platform/ui) into the renderer's 2D pass just before each
// frame is drawn: canvases in ascending sortingOrder, elements in layout order (parents under
// children, earlier siblings under later ones). Images are quads (nine-sliced when their sprite
// has a border), labels are text in the regular or bold DejaVu face.
//
// Use (the application, once the renderer and the UI service exist):
//   UiDrawer uiDrawer(renderer, ui);
//
// Text stays readable and inside the window at any size: see platform/ui/text.h.

#include "platform/core/callback_list.h"
#include "platform/ui/canvas.h"

namespace skewer {

class Font;
class UiImage;
class Renderer;
class ScreenDrawList;
class Text;
class UiSystem;
enum class FontFace;

/// The smallest letter height labels are drawn with while they fit the window, in pixels.
inline constexpr float kMinReadableTextPixels = 10;

/// Returns the loaded DejaVu font of `face` (regular: Font::Default()).
[[nodiscard]] Font& FontOf(FontFace face);

/// Adds one laid-out element's graphic (if any) to `list`.
void PaintNode(const UiNode& node, ScreenDrawList& list);

/// Adds every node of `canvas`'s layout to `list`.
void PaintCanvas(Canvas& canvas, ScreenDrawList& list);

class UiDrawer {
  public:
    UiDrawer(Renderer& renderer, UiSystem& ui);
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

  private:
    void Submit();

    Renderer& renderer_;
    UiSystem& ui_;
    CallbackToken token_;
};

}  // namespace skewer
