#pragma once
// RenderTexture: a GPU image that can be the active render target: Graphics::Blit writes into
// it and Texture2D::ReadPixels reads from whichever target is active (the screen when none).
//
// Use:
//   RenderTexture& tmp = RenderTexture::GetTemporary(source.width(), source.height());
//   Graphics::Blit(source, tmp);
//   RenderTexture* previous = RenderTexture::active();
//   RenderTexture::SetActive(&tmp);
//   copy.ReadPixels({0, 0, tmp.width(), tmp.height()}, 0, 0);
//   RenderTexture::SetActive(previous);
//   RenderTexture::ReleaseTemporary(tmp);
//
// Its pixels live only on the GPU (the null back end keeps them in memory); a new one is
// transparent black.

#include "platform/render/texture.h"

namespace skewer {

class RenderTexture final : public Texture {
  public:
    /// Makes a colour target of this size in pixels (sizes below 1 count as 1), with a depth
    /// buffer when asked.
    RenderTexture(int width, int height, bool depth = false);
    ~RenderTexture() override;

    [[nodiscard]] bool hasDepth() const { return depth_; }

    /// Returns the active render target, or nullptr for the screen.
    [[nodiscard]] static RenderTexture* active();
    /// Makes `target` the active render target (nullptr: the screen).
    static void SetActive(RenderTexture* target);

    /// Lends a render texture of this size, without depth, until ReleaseTemporary.
    [[nodiscard]] static RenderTexture& GetTemporary(int width, int height);
    /// Gives a lent texture back (it is freed); other textures are ignored.
    static void ReleaseTemporary(RenderTexture& texture);

  private:
    bool depth_;
};

}  // namespace skewer
