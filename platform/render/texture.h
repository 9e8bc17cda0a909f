#pragma once
// Textures: Texture is what materials and screen quads draw with; Texture2D holds its pixels on
// the CPU (8-bit RGBA, or one 8-bit alpha channel) and copies them to the GPU on Apply();
// RenderTexture (render_texture.h) is a GPU image that drawing and copies write into.
//
// Use:
//   Texture2D tex(64, 64);                       // transparent black, readable
//   tex.SetPixel(3, 4, {255, 0, 0, 255});
//   tex.Apply();                                 // upload; the GPU copy now matches
//   std::vector<Color32> px = tex.GetPixels32(); // row by row from the bottom (y up)
//
// A texture that is not readable (Apply(true)) keeps only its GPU copy: pixel reads and
// writes fail with an error line, while drawing, Graphics::Blit and ReadPixels still work.
//
// An Alpha8 texture (a font's atlas) keeps one byte a pixel: it is white with that alpha. Its
// pixels read as such; writes keep only their alpha. alphaPixels() reaches the bytes in place,
// and ApplyRows() uploads only the rows that changed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/color32.h"

namespace skewer {

enum class FilterMode { Point, Bilinear };

/// How a Texture2D keeps its pixels: 8-bit RGBA, or 8-bit alpha on white.
enum class TextureFormat { RGBA32, Alpha8 };

/// Returns an Alpha8 pixel as it reads: white with that alpha.
inline Color32 AlphaOnWhite(uint8_t alpha) {
    return {255, 255, 255, alpha};
}

/// A rectangle of whole pixels: lower-left corner and size.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
};

/// A back end's copy of a texture on the GPU; each back end derives its own.
class GpuTexture {
  public:
    virtual ~GpuTexture() = default;
};

class Texture : public Object {
  public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    std::string name;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode) { filter_ = mode; }

    /// The GPU copy as a back end left it: which back end made it (its serial) and its data.
    struct GpuSlot {
        uint64_t backend = 0;
        std::unique_ptr<GpuTexture> data;
    };
    /// Returns the GPU slot; for render back ends only.
    [[nodiscard]] GpuSlot& gpu() const { return gpu_; }

  protected:
    Texture(int width, int height);
    int width_;
    int height_;

  private:
    FilterMode filter_ = FilterMode::Bilinear;
    mutable GpuSlot gpu_;
};

class Texture2D final : public Texture {
  public:
    /// Makes a readable texture, every pixel transparent black (white for Alpha8; sizes below
    /// 1 count as 1).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    [[nodiscard]] bool isReadable() const { return readable_; }
    [[nodiscard]] TextureFormat format() const { return format_; }

    /// Returns a copy of the pixels, rows from the bottom; empty, with an error line, when the
    /// texture is not readable.
    [[nodiscard]] std::vector<Color32> GetPixels32() const;
    /// Returns the RGBA32 pixels without copying; empty when the texture is not readable or
    /// is Alpha8.
    [[nodiscard]] std::span<const Color32> pixels() const { return pixels_; }
    /// Returns the Alpha8 pixels in place, rows from the bottom; empty when the texture is not
    /// readable or is RGBA32.
    [[nodiscard]] std::span<const uint8_t> alphaPixels() const { return alpha_; }
    [[nodiscard]] std::span<uint8_t> alphaPixels() { return alpha_; }
    /// Replaces every pixel; false, with an error line, on a wrong count or an unreadable
    /// texture.
    bool SetPixels32(std::span<const Color32> pixels);
    /// Returns one pixel (coordinates clamped into the texture); transparent black when not
    /// readable.
    [[nodiscard]] Color32 GetPixel(int x, int y) const;
    /// Sets one pixel; coordinates outside the texture are ignored.
    void SetPixel(int x, int y, Color32 color);

    /// Copies the pixels to the GPU; with `makeNoLongerReadable` the CPU copy is dropped.
    void Apply(bool makeNoLongerReadable = false);
    /// Copies only rows firstRow .. firstRow + rowCount - 1 (from the bottom, clipped to the
    /// texture) to the GPU; the other rows of a GPU copy made before stay as they are.
    void ApplyRows(int firstRow, int rowCount);
    /// Reads `source` of the active render target (the screen when none) into the pixels at
    /// (destX, destY); parts outside either image are skipped. Call Apply() to upload.
    void ReadPixels(RectInt source, int destX, int destY);
    /// Changes the size; every pixel becomes transparent black and the texture readable.
    void Reinitialize(int width, int height);

  private:
    bool CheckReadable(const char* action) const;
    void Allocate();

    std::vector<Color32> pixels_;  // RGBA32
    std::vector<uint8_t> alpha_;   // Alpha8
    TextureFormat format_;
    bool readable_ = true;
};

}  // namespace skewer
