/*
 * Gathers the 2D pass as one vertex list cut into batches by texture. Quads and glyphs all end in
 * Push, which extends the last batch while the texture stays the same, so drawing order follows
 * the order of the calls. Boxed text is split into lines, each placed and passed on to the
 * baseline form, which emits one quad per visible glyph. Renderer hands the lists to the back end
 * at the draw and then clears them.
 */
#include "platform/render/screen_draw_list.h"

#include <cmath>

#include "platform/render/font.h"

namespace skewer {

// Splits the quad along the diagonal from corner 0 to corner 2, so the corners must go round its
// edge in order. Only the last batch is compared: textures A, B, A make three batches, which keeps
// later quads on top.
void ScreenDrawList::Push(const Ref<Texture>& texture, const ScreenVertex (&c)[4]) {
    if (batches_.empty() || !(batches_.back().texture == texture))
        batches_.push_back({texture, static_cast<uint32_t>(vertices_.size()), 0});
    vertices_.insert(vertices_.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
    batches_.back().vertexCount += 6;
}

void ScreenDrawList::AddQuad(Rect rect, Color color, Ref<Texture> texture, Rect uv,
                             float rotationDegrees) {
    std::array<Vec2, 4> corners = {Vec2{rect.x, rect.y},
                                   {rect.x + rect.width, rect.y},
                                   {rect.x + rect.width, rect.y + rect.height},
                                   {rect.x, rect.y + rect.height}};
    if (rotationDegrees != 0) {
        const Vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        const float a = glm::radians(rotationDegrees);
        const float cs = std::cos(a), sn = std::sin(a);
        // Turns each corner about the rect's centre; at 90 degrees an offset of (1, 0) becomes (0,
        // 1).
        for (Vec2& p : corners) {
            const Vec2 d = p - centre;
            p = centre + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
        }
    }
    AddQuad(corners, color, texture, uv);
}

void ScreenDrawList::AddQuad(const std::array<Vec2, 4>& corners, Color color, Ref<Texture> texture,
                             Rect uv) {
    // These follow the same order round the quad as the corners; a mismatch would twist the image.
    Vec2 uvs[4] = {{uv.x, uv.y},
                   {uv.x + uv.width, uv.y},
                   {uv.x + uv.width, uv.y + uv.height},
                   {uv.x, uv.y + uv.height}};
    if (!texture) {
        // Untextured quads sample the font atlas's white square, so they batch with text.
        const Vec2 white = Font::Default().loaded() ? Font::Default().whiteUv() : Vec2(0);
        // The caller's uv is ignored for an untextured quad.
        for (Vec2& u : uvs) u = white;
    }
    const ScreenVertex v[4] = {{corners[0], uvs[0], color},
                               {corners[1], uvs[1], color},
                               {corners[2], uvs[2], color},
                               {corners[3], uvs[3], color}};
    Push(texture, v);
}

void ScreenDrawList::AddText(std::string_view text, Vec2 baselineLeft, float pixelHeight,
                             Color color) {
    AddText(text, baselineLeft, pixelHeight, color, Font::Default());
}

void ScreenDrawList::AddText(std::string_view text, Rect box, float pixelHeight, Color color,
                             TextAlign align) {
    AddText(text, box, pixelHeight, color, align, Font::Default());
}

void ScreenDrawList::AddText(std::string_view text, Vec2 baselineLeft, float pixelHeight,
                             Color color, const Font& font) {
    if (!font.loaded()) return;
    // The default font's atlas is the batch texture "none", shared with untextured quads.
    const Ref<Texture> atlas =
        &font == &Font::Default() ? Ref<Texture>() : Ref<Texture>(font.atlas());
    // Baselines on whole pixels keep the letters' horizontal strokes sharp.
    Vec2 pen{baselineLeft.x, std::round(baselineLeft.y)};
    int line = 0;
    for (char c : text) {
        if (c == '\n') {
            ++line;
            // Measured from the first baseline, so rounding does not add up: from 100 with a line
            // height of 18.4, the lines land on 82 and 63, where stepping from the rounded 82
            // would give 64.
            pen = {baselineLeft.x, std::round(baselineLeft.y - static_cast<float>(line) *
                                                                   font.LineHeight(pixelHeight))};
            continue;
        }
        const GlyphQuad g = font.Glyph(c, pixelHeight);
        // A glyph with an empty box adds no vertices, but the pen still advances.
        if (g.box.width > 0 && g.box.height > 0) {
            const float x0 = pen.x + g.box.x, y0 = pen.y + g.box.y;
            const float x1 = x0 + g.box.width, y1 = y0 + g.box.height;
            const float u0 = g.uv.x, v0 = g.uv.y, u1 = u0 + g.uv.width, v1 = v0 + g.uv.height;
            const ScreenVertex v[4] = {{{x0, y0}, {u0, v0}, color},
                                       {{x1, y0}, {u1, v0}, color},
                                       {{x1, y1}, {u1, v1}, color},
                                       {{x0, y1}, {u0, v1}, color}};
            Push(atlas, v);
        }
        pen.x += g.advance;
    }
}

void ScreenDrawList::AddText(std::string_view text, Rect box, float pixelHeight, Color color,
                             TextAlign align, const Font& font) {
    if (!font.loaded()) return;
    // Each line is aligned on its own; the block of lines is centred vertically.
    const Vec2 size = font.Measure(text, pixelHeight);
    // Y grows upwards. In a box at 0 of height 40, text 20 high has its top at 30, and an ascent
    // of 15 puts the first baseline at 15.
    float baseline = box.y + (box.height + size.y) * 0.5f - font.Ascent(pixelHeight);
    size_t start = 0;
    // The <= lets a trailing newline yield a last empty line; after the final line, start is size
    // + 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const float width = font.Measure(line, pixelHeight).x;
        float x = box.x;
        if (align == TextAlign::Center) x += (box.width - width) * 0.5f;
        if (align == TextAlign::Right) x += box.width - width;
        // The line holds no newline, so the baseline form never steps down by itself.
        AddText(line, Vec2(x, baseline), pixelHeight, color, font);
        baseline -= font.LineHeight(pixelHeight);
        start = end + 1;
    }
}

// Gives zero size while the default font is not loaded, when AddText draws nothing either.
Vec2 ScreenDrawList::MeasureText(std::string_view text, float pixelHeight) {
    const Font& font = Font::Default();
    return font.loaded() ? font.Measure(text, pixelHeight) : Vec2(0);
}

void ScreenDrawList::Clear() {
    vertices_.clear();
    batches_.clear();
}

}  // namespace skewer
