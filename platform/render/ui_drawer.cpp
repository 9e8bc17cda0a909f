/*
 * Turns the laid-out UI into quads and text in the renderer's screen draw list. UiDrawer hooks the
 * renderer's beforeDraw event; each time it fires, Submit() walks the canvases, lays each one out
 * and paints its nodes as images or labels. The order of that walk is the drawing order, so later
 * nodes cover earlier ones. Both the renderer and the UI system are held by reference and must
 * outlive the drawer.
 */
#include "platform/render/ui_drawer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/screen.h"
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_draw_list.h"
#include "platform/render/texture.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace skewer {
namespace {

Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// Maps each corner to the screen separately, so the quad follows the node's axes even when they
// are turned. Empty rectangles are dropped, which nine-slice sprites with a zero border on some
// side depend on.
void AddLocalQuad(const UiNode& node, const Rect& r, Color color, const Ref<Texture>& texture,
                  const Rect& uv, ScreenDrawList& list) {
    if (r.width <= 0 || r.height <= 0) return;
    list.AddQuad(
        {node.ToScreen({r.x, r.y}), node.ToScreen({r.x + r.width, r.y}),
         node.ToScreen({r.x + r.width, r.y + r.height}), node.ToScreen({r.x, r.y + r.height})},
        color, texture, uv);
}

// Fits a picture of `aspect` (width / height) inside `r`, centred.
Rect FitAspect(const Rect& r, float aspect) {
    // A 200 × 100 rectangle with aspect 1 becomes 100 × 100, moved 50 to the right; with aspect 4
    // it becomes 200 × 50, moved up 25. Without a usable aspect or height it comes back unchanged,
    // which avoids a division by zero.
    if (aspect <= 0 || r.height <= 0) return r;
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void PaintImage(const UiNode& node, const UiImage& image, ScreenDrawList& list) {
    const Color color = image.drawColor();
    if (color.a <= 0) return;
    const Sprite& sprite = image.sprite;
    Rect r = node.local;
    const Vec2 px = sprite.textureSize;
    if (image.preserveAspect && px.x > 0 && px.y > 0) r = FitAspect(r, px.x / px.y);
    // Slicing needs a texture and its size in pixels, since the borders are divided by that size;
    // anything else is stretched as one quad.
    if (!sprite.texture || !sprite.sliced() || px.x <= 0 || px.y <= 0) {
        AddLocalQuad(node, r, color, sprite.texture, sprite.uv, list);
        return;
    }
    // Nine slices: the border keeps its size (shrunk evenly when the rectangle is smaller).
    const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 1;
    Vec4 b = sprite.border / ppu;  // left, bottom, right, top in local units
    // Opposite borders shrink by the same factor once they no longer fit: 30 + 30 in a width of 40
    // gives 2/3, so 20 each, and the middle column has no width left.
    const float fx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1;
    const float fy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1;
    b.x *= fx;
    b.z *= fx;
    b.y *= fy;
    b.w *= fy;
    const Rect& uv = sprite.uv;
    const std::array<float, 4> xs{r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    const std::array<float, 4> ys{r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    // The cuts in the texture use the unshrunk border in pixels, so a squeezed border still shows
    // its whole picture. A border of 16 in a 64-pixel sprite with uv.width 0.5 takes 16 / 64 × 0.5
    // = 0.125.
    const std::array<float, 4> us{uv.x, uv.x + sprite.border.x / px.x * uv.width,
                                  uv.x + uv.width - sprite.border.z / px.x * uv.width,
                                  uv.x + uv.width};
    const std::array<float, 4> vs{uv.y, uv.y + sprite.border.y / px.y * uv.height,
                                  uv.y + uv.height - sprite.border.w / px.y * uv.height,
                                  uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            AddLocalQuad(node, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, color,
                         sprite.texture, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]},
                         list);
}

TextAlign AlignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return TextAlign::Left;
        case TextAlignment::Right:
            return TextAlign::Right;
        case TextAlignment::Center:
            break;
    }
    return TextAlign::Center;
}

// Text is laid out in an upright screen box made from the node's lower-left corner and the lengths
// of its axes. The size is settled in steps: shrink to the box if asked, raise to the readable
// minimum, then cap to the window; the box grows last to hold the result.
void PaintText(const UiNode& node, const Text& label, ScreenDrawList& list) {
    const Color color = label.drawColor();
    if (color.a <= 0 || label.text.empty()) return;
    Font& font = FontOf(label.font);
    if (!font.loaded()) return;
    const float sx = glm::length(node.axisX), sy = glm::length(node.axisY);
    const Vec2 corner = node.ToScreen({node.local.x, node.local.y});
    Rect box{corner.x, corner.y, node.local.width * sx, node.local.height * sy};

    float pixels = label.fontSize * sy;
    if (pixels <= 0) return;
    const Vec2 measured = font.Measure(label.text, pixels);
    if (label.shrinkToFit && measured.x > 0 && measured.y > 0) {
        // The tighter direction decides: text measured at 300 × 40 for a 150 × 40 box gives 0.5,
        // so 48 pixels become 24. Text that already fits is not enlarged.
        const float fit = std::min(box.width / measured.x, box.height / measured.y);
        if (fit < 1) pixels *= std::max(fit, 0.0f);
    }
    // Readable, but inside the window: the floor gives way to the window's size.
    const float window = static_cast<float>(Screen::width());
    const float windowHeight = static_cast<float>(Screen::height());
    // `measured` was taken at the size before shrinking, so it is divided by that size and not by
    // `pixels`. The ratio then predicts the extent at any later size.
    const float widthPerPixel = measured.x / (label.fontSize * sy);
    const float heightPerPixel = measured.y / (label.fontSize * sy);
    pixels = std::max(pixels, kMinReadableTextPixels);
    if (widthPerPixel > 0) pixels = std::min(pixels, window / widthPerPixel);
    if (heightPerPixel > 0) pixels = std::min(pixels, windowHeight / heightPerPixel);

    // A label drawn larger than its box grows about its alignment side (horizontally) and its
    // middle (vertically); the growth is then shifted back inside the window as far as it goes
    // while still covering the box (a label sliding in from outside is left where it is).
    auto grow = [](float& at, float& size, float needed, float share, float limit) {
        if (needed <= size) return;
        const float extra = needed - size;
        const float original = at;
        at -= extra * share;
        size = needed;
        // The inner clamp pulls the label into the window, the outer one limits the shift so the
        // old box stays covered. At 10 with size 100, needing 140 and share 0.5, it moves to -10
        // and then back to 0. At -200 the outer clamp wins and it stays at -200.
        at = std::clamp(std::clamp(at, 0.0f, std::max(0.0f, limit - size)), original - extra,
                        original);
    };
    const float share = label.alignment == TextAlignment::Center  ? 0.5f
                        : label.alignment == TextAlignment::Right ? 1.0f
                                                                  : 0.0f;
    grow(box.x, box.width, pixels * widthPerPixel, share, window);
    grow(box.y, box.height, pixels * heightPerPixel, 0.5f, windowHeight);

    const TextAlign align = AlignOf(label.alignment);
    // The shadow is added first so that the label lies over it. Its alpha is multiplied by the
    // label's, so both fade together.
    if (label.shadowColor.a > 0) {
        const Vec2 off = label.shadowOffset * sy;
        list.AddText(label.text, {box.x + off.x, box.y + off.y, box.width, box.height}, pixels,
                     WithAlpha(label.shadowColor, label.shadowColor.a * color.a), align, font);
    }
    list.AddText(label.text, box, pixels, color, align, font);
}

}  // namespace

Font& FontOf(FontFace face) {
    return face == FontFace::Bold ? Font::Bold() : Font::Default();
}

// The graphic's runtime type picks the painter; a node with no graphic, or with one of another
// type, draws nothing.
void PaintNode(const UiNode& node, ScreenDrawList& list) {
    if (!node.graphic) return;
    if (const auto* image = dynamic_cast<const UiImage*>(node.graphic))
        PaintImage(node, *image, list);
    else if (const auto* label = dynamic_cast<const Text*>(node.graphic))
        PaintText(node, *label, list);
}

void PaintCanvas(Canvas& canvas, ScreenDrawList& list) {
    for (const UiNode& node : canvas.Layout()) PaintNode(node, list);
}

// The callback captures `this`, so the drawer must stay at the same address while registered; the
// destructor uses the token to remove the callback before the object is gone.
UiDrawer::UiDrawer(Renderer& renderer, UiSystem& ui) : renderer_(renderer), ui_(ui) {
    token_ = renderer_.beforeDraw.Add([this] { Submit(); });
}

UiDrawer::~UiDrawer() {
    renderer_.beforeDraw.Remove(token_);
}

void UiDrawer::Submit() {
    for (Canvas* canvas : ui_.canvases()) PaintCanvas(*canvas, renderer_.screen());
}

}  // namespace skewer
