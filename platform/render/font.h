#pragma once
// Font: a TrueType font rasterised once into an atlas texture (printable ASCII), with the glyph
// boxes the 2D pass needs. The atlas also holds a small white square, so untextured screen quads
// can be drawn with it.
//
// The letters are baked at several pixel heights (kBakeHeights, 8 to 48 px) and each size is
// drawn from the nearest baked one at or above it, scaled down by less than 1.3: shrinking one
// large bake several times over (with no mipmaps) would skip whole strokes of small labels.
// Each height is baked into the atlas the first time a size drawn from it is asked for, so a
// run pays only for the sizes its labels use.
//
// Use:
//   Font& f = Font::Default();                  // DejaVu Sans, loaded on first use
//   if (f.loaded()) width = f.Measure("FPS : 60", 24).x;
//
// A font that cannot be loaded logs one error naming the file and the reason, and draws no
// text.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace skewer {

/// Where one glyph of the atlas lands for a pen position, in pixels at the atlas's size.
struct GlyphQuad {
    Rect box;       ///< relative to the pen on the baseline, y up
    Rect uv;        ///< in the atlas, 0..1, v up
    float advance;  ///< how far the pen moves on
};

class Font {
  public:
    /// File names of the game's fonts in the host's font folder (Application::fontFolder()).
    static constexpr const char* kRegularFile = "DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";

    /// Loads and rasterises the font file; on failure loaded() is false and one error is logged.
    explicit Font(const std::filesystem::path& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Returns the process-wide default font (kRegularFile), loaded on first use.
    [[nodiscard]] static Font& Default();
    /// Returns the process-wide bold font (kBoldFile), loaded on first use.
    [[nodiscard]] static Font& Bold();

    [[nodiscard]] bool loaded() const { return atlas_ != nullptr; }
    /// Returns the atlas (white letters on transparent black); loaded fonts only.
    [[nodiscard]] Texture2D& atlas() const { return *atlas_; }
    /// Returns the atlas coordinates of its white square's centre.
    [[nodiscard]] Vec2 whiteUv() const { return whiteUv_; }

    /// Pixel heights the letters are baked at, smallest first.
    static constexpr std::array<float, 15> kBakeHeights = {8,  9,  10, 11, 12, 13, 14, 16,
                                                           18, 20, 24, 28, 32, 40, 48};

    /// Returns the glyph of character `c` (unknown ones as '?') at `pixelHeight`.
    [[nodiscard]] GlyphQuad Glyph(char c, float pixelHeight) const;
    /// Returns the height from the baseline up to the ascent, at `pixelHeight`.
    [[nodiscard]] float Ascent(float pixelHeight) const;
    /// Returns the distance between baselines, at `pixelHeight`.
    [[nodiscard]] float LineHeight(float pixelHeight) const;
    /// Returns the width of the widest line and the height of all lines, at `pixelHeight`.
    [[nodiscard]] Vec2 Measure(std::string_view text, float pixelHeight) const;

  private:
    static constexpr int kFirst = 32;
    static constexpr int kCount = 95;
    using Bake = std::array<GlyphQuad, kCount>;  ///< every glyph at one baked height

    struct Packer;

    /// Returns the index in kBakeHeights of the bake that `pixelHeight` is drawn from.
    [[nodiscard]] static size_t BakeFor(float pixelHeight);
    /// Returns bake `b`, baking it into the atlas first if it is not there yet.
    const Bake& BakeAt(size_t b) const;

    std::unique_ptr<Texture2D> atlas_;
    std::unique_ptr<Packer> packer_;  // the font file and the atlas's coverage, for more bakes
    mutable std::array<Bake, kBakeHeights.size()> bakes_{};
    mutable std::array<bool, kBakeHeights.size()> baked_{};
    float ascent_ = 0;   ///< per pixel of height
    float lineGap_ = 0;  ///< baseline to baseline, per pixel of height
    Vec2 whiteUv_{0};
};

}  // namespace skewer
