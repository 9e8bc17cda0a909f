/*
 * Composites textures on the CPU: pixels are fetched into vectors, changed there and written back
 * through one helper that also uploads them. A render texture is first read into a new 2D texture,
 * while a 2D texture is passed through as it is, so a result may be borrowed from the caller or
 * owned by the returned object.
 */
#include "helpers/texture_methods.h"

#include <algorithm>
#include <vector>

#include "platform/render/graphics.h"
#include "platform/render/texture_resample.h"

namespace skewer::TextureMethods {
namespace {

// Writes `pixels` into `tex` with bilinear filtering and uploads them.
void WriteBack(Texture2D& tex, const std::vector<Color32>& pixels) {
    tex.SetFilterMode(FilterMode::Bilinear);
    (void)tex.SetPixels32(pixels);
    tex.Apply();
}

}  // namespace

TextureResult toTexture2D(Texture& Tex) {
    if (auto* plain = dynamic_cast<Texture2D*>(&Tex)) return {plain, nullptr};
    // The cast is unchecked: a texture that is not a Texture2D has to be a RenderTexture.
    return toTexture2D(static_cast<RenderTexture&>(Tex));
}

TextureResult toTexture2D(RenderTexture& rTex) {
    auto made = std::make_unique<Texture2D>(rTex.width(), rTex.height());
    // ReadPixels takes its data from the active target, so this has to come first.
    RenderTexture::SetActive(&rTex);
    made->SetFilterMode(FilterMode::Bilinear);
    made->ReadPixels({0, 0, rTex.width(), rTex.height()}, 0, 0);
    made->Apply();
    Texture2D* texture = made.get();
    return {texture, std::move(made)};
}

TextureResult Overlay(Texture* baseTex, Texture& overlayTex) {
    if (!baseTex) return toTexture2D(overlayTex);
    TextureResult base = toTexture2D(*baseTex);
    // Keeps a texture made from a render texture alive until its pixels are copied; it is freed on
    // return.
    const TextureResult overlay = toTexture2D(overlayTex);
    std::vector<Color32> pixels = base->GetPixels32();
    const std::vector<Color32> over = overlay->GetPixels32();
    const size_t shared = std::min(pixels.size(), over.size());
    // Pixels pair up by flat index, so rows line up only when both widths match. Alpha 24 keeps
    // the base pixel, 25 replaces it.
    for (size_t i = 0; i < shared; ++i)
        if (over[i].a >= kOverlayMinAlpha) pixels[i] = over[i];
    WriteBack(*base, pixels);
    return base;
}

std::unique_ptr<Texture2D> DuplicateTexture(const Texture2D& source) {
    RenderTexture& tmp = RenderTexture::GetTemporary(source.width(), source.height());
    Graphics::Blit(source, tmp);
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(&tmp);
    auto copy = std::make_unique<Texture2D>(source.width(), source.height());
    copy->SetFilterMode(FilterMode::Bilinear);
    copy->ReadPixels({0, 0, tmp.width(), tmp.height()}, 0, 0);
    copy->Apply();
    RenderTexture::SetActive(previous);
    // `tmp` is the source of ReadPixels, so it is given back only after the read.
    RenderTexture::ReleaseTemporary(tmp);
    return copy;
}

std::unique_ptr<Texture2D> GetAlphaMask(const Texture2D& tex, Color tint) {
    auto mask = std::make_unique<Texture2D>(tex.width(), tex.height());
    const Color32 colour = ToColor32(tint);
    std::vector<Color32> pixels = tex.GetPixels32();
    for (Color32& p : pixels) p = p.a != 0 ? colour : Color32{0, 0, 0, 0};
    // Brings the list to the mask's full pixel count even when the source yielded no pixels.
    pixels.resize(static_cast<size_t>(mask->width()) * static_cast<size_t>(mask->height()));
    WriteBack(*mask, pixels);
    return mask;
}

std::unique_ptr<Texture2D> ApplyAlphaMask(Texture2D& texture, Texture2D& alphaMask) {
    // The result has the size of the pixels written into it: the 512 x 512 resample.
    auto result = std::make_unique<Texture2D>(kMaskSize, kMaskSize);
    if (alphaMask.width() != kMaskSize || alphaMask.height() != kMaskSize)
        ResizeBilinear(alphaMask, kMaskSize, kMaskSize);
    if (texture.width() != kMaskSize || texture.height() != kMaskSize)
        ResizeBilinear(texture, kMaskSize, kMaskSize);
    std::vector<Color32> pixels(static_cast<size_t>(kMaskSize) * kMaskSize);
    const std::vector<Color32> colours = texture.GetPixels32();
    const std::vector<Color32> mask = alphaMask.GetPixels32();
    // The shortest list sets the limit, so no list is indexed past its end.
    const size_t shared = std::min({pixels.size(), colours.size(), mask.size()});
    for (size_t i = 0; i < shared; ++i)
        pixels[i] = {colours[i].r, colours[i].g, colours[i].b, mask[i].a};
    WriteBack(*result, pixels);
    return result;
}

}  // namespace skewer::TextureMethods
