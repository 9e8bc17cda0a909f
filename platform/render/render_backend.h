#pragma once
// RenderBackend: what draws and holds GPU images. The OpenGL back end (gl/) draws in a window's
// context; the null back end (null_render_backend.h) draws nothing but keeps GPU images in
// memory, so textures, copies and read-backs behave the same in tests and --headless.
//
// Texture operations (Texture2D::Apply, Graphics::Blit, ReadPixels) go to the active back end:
// the one of the newest live Renderer, otherwise a process-wide null back end.
// A texture whose GPU copy was made by another back end is uploaded again from its pixels.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/render/frame_data.h"
#include "platform/render/image.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"

namespace skewer {

class RenderBackend {
  public:
    RenderBackend();
    virtual ~RenderBackend() = default;
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    /// Returns a short name for logs ("null", "opengl").
    [[nodiscard]] virtual std::string_view name() const = 0;
    /// Returns the number that marks GPU copies made by this back end (unique in the process).
    [[nodiscard]] uint64_t serial() const { return serial_; }

    /// Copies the texture's pixels into its GPU copy (made or resized as needed).
    virtual void UploadTexture(const Texture2D& texture) = 0;
    /// Copies rows firstRow .. firstRow + rowCount - 1 (from the bottom, inside the texture)
    /// into its GPU copy; without a GPU copy from this back end, the whole texture. By
    /// default, the whole texture.
    virtual void UploadTextureRows(const Texture2D& texture, int firstRow, int rowCount) {
        (void)firstRow;
        (void)rowCount;
        UploadTexture(texture);
    }
    /// Copies `source`'s GPU image into `target`'s, scaled to fill it.
    virtual void Blit(const Texture& source, RenderTexture& target) = 0;
    /// Reads `rect` of `source` (nullptr: the screen's last drawn frame) into `out`,
    /// rect.width × rect.height pixels, rows from the bottom; pixels outside the image are
    /// transparent black.
    virtual void ReadPixels(const RenderTexture* source, RectInt rect, std::span<Color32> out) = 0;
    /// Draws one frame; returns the number of draw calls made.
    virtual int DrawFrame(const FrameData& frame) = 0;
    /// Returns the size in pixels of the last frame drawn (0 × 0 before the first).
    [[nodiscard]] virtual RectInt frameRect() const = 0;

  private:
    uint64_t serial_;
};

/// Returns the back end texture operations use now.
[[nodiscard]] RenderBackend& ActiveRenderBackend();

namespace detail {
/// Makes `backend` the active one (nullptr: the process-wide null back end); returns the
/// previous one. Used by Renderer.
RenderBackend* SetActiveRenderBackend(RenderBackend* backend);
}  // namespace detail

}  // namespace skewer
