#pragma once
// TextureMethods: stateless CPU compositing and copying of textures: turning any texture into a
// readable 2D texture, duplicating one through the GPU, painting one over another where it is
// opaque, building a one-colour mask from a texture's alpha and putting one texture's alpha onto
// another. Pixels are 8-bit RGBA in the texture's row order; every texture these functions
// write gets bilinear filtering and is uploaded after the write. Main thread only.
//
// Use:
//   TextureResult flat = TextureMethods::toTexture2D(renderTexture);   // a new texture
//   std::unique_ptr<Texture2D> mask = TextureMethods::GetAlphaMask(icon, {1, 1, 1, 1});
//
// Inputs read on the CPU must be readable; an unreadable one logs the texture's own error line
// and counts as having no pixels.

#include <memory>

#include "platform/core/math.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"

namespace skewer {

/// A 2D texture that is either one of the inputs (then `made` is empty) or a new one (owned by
/// `made`).
struct TextureResult {
    Texture2D* texture = nullptr;
    std::unique_ptr<Texture2D> made;

    Texture2D& operator*() const { return *texture; }
    Texture2D* operator->() const { return texture; }
};

namespace TextureMethods {

/// Alpha (out of 255) from which an overlay pixel replaces the base pixel.
inline constexpr uint8_t kOverlayMinAlpha = 25;
/// The size ApplyAlphaMask works at, pixels per side.
inline constexpr int kMaskSize = 512;

/// Returns `Tex` itself when it is a 2D texture; otherwise reads the render texture into a new
/// 2D texture of its size (the render texture is left as the active target).
[[nodiscard]] TextureResult toTexture2D(Texture& Tex);
[[nodiscard]] TextureResult toTexture2D(RenderTexture& rTex);

/// Paints `overlayTex` over `baseTex` wherever an overlay pixel has alpha of 25 or more (the
/// whole pixel, alpha included), pixel index by pixel index; where the overlay has fewer pixels
/// the base keeps its own. A plain 2D base is changed in place and returned; with no base the
/// overlay is returned, as toTexture2D gives it.
[[nodiscard]] TextureResult Overlay(Texture* baseTex, Texture& overlayTex);

/// Returns a new 2D texture with `source`'s pixels, copied on the GPU (works for textures that
/// are not readable).
[[nodiscard]] std::unique_ptr<Texture2D> DuplicateTexture(const Texture2D& source);

/// Returns a new texture of `tex`'s size: `tint` where `tex` has any alpha, transparent black
/// (0, 0, 0, 0) where its alpha is 0.
[[nodiscard]] std::unique_ptr<Texture2D> GetAlphaMask(const Texture2D& tex, Color tint);

/// Resizes `alphaMask`, then `texture`, in place to 512 x 512 when they are another size, and
/// returns a new 512 x 512 texture with the texture's colours and the mask's alphas.
[[nodiscard]] std::unique_ptr<Texture2D> ApplyAlphaMask(Texture2D& texture, Texture2D& alphaMask);

}  // namespace TextureMethods
}  // namespace skewer
