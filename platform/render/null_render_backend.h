#pragma once
// NullRenderBackend: draws nothing, needs no window or GPU. GPU images are kept in memory, so
// uploads and ReadPixels round-trip pixels exactly as a GPU would, and Graphics::Blit scales
// as the OpenGL back end does (point or bilinear, sampled at pixel centres, edges clamped, no
// mipmaps), to within one level; a drawn frame is its clear colour everywhere. Draw calls are
// counted as the OpenGL back end would make them.

#include <memory>

#include "platform/render/render_backend.h"

namespace skewer {

class NullRenderBackend final : public RenderBackend {
  public:
    [[nodiscard]] std::string_view name() const override { return "null"; }
    void UploadTexture(const Texture2D& texture) override;
    void UploadTextureRows(const Texture2D& texture, int firstRow, int rowCount) override;
    void Blit(const Texture& source, RenderTexture& target) override;
    void ReadPixels(const RenderTexture* source, RectInt rect, std::span<Color32> out) override;
    int DrawFrame(const FrameData& frame) override;
    [[nodiscard]] RectInt frameRect() const override { return {0, 0, width_, height_}; }

  private:
    int width_ = 0, height_ = 0;  // of the last frame
    Color32 clear_;
};

/// Returns a new null back end.
[[nodiscard]] std::unique_ptr<RenderBackend> MakeNullRenderBackend();

}  // namespace skewer
