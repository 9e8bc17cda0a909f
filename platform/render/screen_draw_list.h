#pragma once
// ScreenDrawList: the 2D pass of one frame: coloured and textured quads and text, in screen
// pixels with the origin at the bottom left and y up, drawn over the 3D view in the order they
// were added. The UI submits its images and labels here each frame (Renderer::screen()).
//
// Use:
//   ScreenDrawList& s = renderer.screen();
//   s.AddQuad({0, 0, 540, 960}, {0, 0, 0, 0.5f});                    // dim the screen
//   s.AddQuad({20, 20, 64, 64}, {1, 1, 1, 1}, *coinTexture);
//   s.AddText("LEVEL 3", {0, 860, 540, 80}, 48, {1, 1, 1, 1}, TextAlign::Center);
//
// Consecutive items that use the same texture share one draw call (text and untextured quads
// share the font atlas, so labels on plain panels batch together).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/texture.h"

namespace skewer {

class Font;

struct ScreenVertex {
    Vec2 position{0};  ///< pixels, y up
    Vec2 uv{0};
    Color color{1, 1, 1, 1};
};

/// Vertices [firstVertex, firstVertex + vertexCount) as triangles, drawn with `texture`
/// (none: the default font's atlas).
struct ScreenBatch {
    Ref<Texture> texture;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

enum class TextAlign { Left, Center, Right };

class ScreenDrawList {
  public:
    /// Adds a quad covering `rect` (pixels), coloured and, when given, textured with the `uv`
    /// part of `texture` (0..1, v up), turned by `rotationDegrees` counter-clockwise about the
    /// rectangle's centre.
    void AddQuad(Rect rect, Color color, Ref<Texture> texture = {}, Rect uv = {0, 0, 1, 1},
                 float rotationDegrees = 0);
    /// Adds a quad with these corners (pixels: lower left, lower right, upper right, upper
    /// left of the picture), coloured and, when given, textured with the `uv` part of `texture`.
    void AddQuad(const std::array<Vec2, 4>& corners, Color color, Ref<Texture> texture = {},
                 Rect uv = {0, 0, 1, 1});
    /// Adds one line (or several, split at '\n') of text whose first baseline starts at
    /// `baselineLeft`, letters `pixelHeight` tall from descent to ascent; baselines are rounded
    /// to whole pixels.
    void AddText(std::string_view text, Vec2 baselineLeft, float pixelHeight, Color color);
    /// Adds text centred vertically in `box` and aligned horizontally within it.
    void AddText(std::string_view text, Rect box, float pixelHeight, Color color, TextAlign align);
    /// The same two, in another loaded font than the default one.
    void AddText(std::string_view text, Vec2 baselineLeft, float pixelHeight, Color color,
                 const Font& font);
    void AddText(std::string_view text, Rect box, float pixelHeight, Color color, TextAlign align,
                 const Font& font);
    /// Returns the width and height in pixels the text would take (the widest line; the
    /// lines' total height).
    [[nodiscard]] Vec2 MeasureText(std::string_view text, float pixelHeight);

    /// Drops everything added (the renderer does this after each frame).
    void Clear();

    [[nodiscard]] const std::vector<ScreenVertex>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<ScreenBatch>& batches() const { return batches_; }
    [[nodiscard]] bool empty() const { return vertices_.empty(); }

  private:
    void Push(const Ref<Texture>& texture, const ScreenVertex (&corners)[4]);

    std::vector<ScreenVertex> vertices_;
    std::vector<ScreenBatch> batches_;
};

}  // namespace skewer
