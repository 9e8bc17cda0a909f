/*
 * Resizes images of 8-bit RGBA pixels with bilinear filtering. ResampleBilinear() checks its input
 * and picks one of two routes: a four-tap loop when either side shrinks, and stb's tent filter
 * otherwise. The four-tap loop takes its source positions and weights from Taps(), worked out once
 * per axis. ResizeBilinear() wraps this for a texture: resample, reallocate, write back, upload.
 */
#include "platform/render/texture_resample.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <stb_image_resize.h>

#include "platform/core/log.h"

namespace skewer {
namespace {

// Source position of output index `i` when `from` pixels map onto `to`, split into the lower
// source index and the weight of the next one.
struct Tap {
    int lo, hi;
    float t;
};

// Pixel centres are mapped, not corners, which is where the two halves come from. Going from 4 to
// 2 pixels, output 0 lands at 0.5 × 2 - 0.5 = 0.5, an even blend of pixels 0 and 1, and output 1
// lands at 2.5, blending 2 and 3.
std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    const float scale = static_cast<float>(from) / static_cast<float>(to);
    for (int i = 0; i < to; ++i) {
        // Enlarging puts the outermost centres outside the source: from 2 to 4 pixels, output 0
        // falls at -0.25 and is clamped to 0, and output 3 falls at 1.25 and is clamped to 1.
        const float s = std::clamp((static_cast<float>(i) + 0.5f) * scale - 0.5f, 0.0f,
                                   static_cast<float>(from - 1));
        const int lo = static_cast<int>(std::floor(s));
        // At the last pixel `hi` equals `lo`, so the blend never reads past the row or column.
        taps[static_cast<size_t>(i)] = {lo, std::min(lo + 1, from - 1), s - static_cast<float>(lo)};
    }
    return taps;
}

}  // namespace

void ResampleFourTap(std::span<const Color32> pixels, int sourceWidth, int sourceHeight, int width,
                     int height, std::vector<Color32>& out) {
    const std::vector<Tap> xs = Taps(sourceWidth, width);
    const std::vector<Tap> ys = Taps(sourceHeight, height);
    auto at = [&](int x, int y) -> const Color32& {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(sourceWidth) +
                      static_cast<size_t>(x)];
    };
    // Blends along x in both rows, then between the rows. The byte differences are taken as int,
    // so b below a works: 200 to 100 at tx 0.25 gives 175. Weights from 0 to 1 keep the result
    // within a byte.
    auto mix = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d, float tx, float ty) {
        const float top = a + (b - a) * tx;
        const float bottom = c + (d - c) * tx;
        return static_cast<uint8_t>(std::lround(top + (bottom - top) * ty));
    };
    for (int y = 0; y < height; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Tap& tx = xs[static_cast<size_t>(x)];
            const Color32& p00 = at(tx.lo, ty.lo);
            const Color32& p10 = at(tx.hi, ty.lo);
            const Color32& p01 = at(tx.lo, ty.hi);
            const Color32& p11 = at(tx.hi, ty.hi);
            out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = {
                mix(p00.r, p10.r, p01.r, p11.r, tx.t, ty.t),
                mix(p00.g, p10.g, p01.g, p11.g, tx.t, ty.t),
                mix(p00.b, p10.b, p01.b, p11.b, tx.t, ty.t),
                mix(p00.a, p10.a, p01.a, p11.a, tx.t, ty.t)};
        }
    }
}

void ResampleTent(std::span<const Color32> pixels, int sourceWidth, int sourceHeight, int width,
                  int height, std::vector<Color32>& out) {
    // Channels are independent (alpha is not a weight) and values linear (no sRGB decoding),
    // as for masks.
    static_assert(sizeof(Color32) == 4);
    // The pixels are passed as plain bytes, four channels each with rows sourceWidth * 4 bytes
    // apart, which holds only while Color32 is exactly four bytes.
    stbir_resize_uint8_generic(reinterpret_cast<const unsigned char*>(pixels.data()), sourceWidth,
                               sourceHeight, sourceWidth * 4,
                               reinterpret_cast<unsigned char*>(out.data()), width, height,
                               width * 4, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
}

std::vector<Color32> ResampleBilinear(std::span<const Color32> pixels, int sourceWidth,
                                      int sourceHeight, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    std::vector<Color32> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    // An empty source, or one with fewer pixels than its size claims, gives default-valued pixels
    // at the requested size instead of reading out of bounds.
    if (sourceWidth < 1 || sourceHeight < 1 ||
        pixels.size() < static_cast<size_t>(sourceWidth) * static_cast<size_t>(sourceHeight))
        return out;
    // One shrinking side is enough: 100 × 100 to 50 × 200 takes the four-tap loop for both axes.
    if (width < sourceWidth || height < sourceHeight) {
        // Shrinking: stb's tent widens with the scale and weighs every pixel under it, which is
        // no longer the four-tap result and about 2.7 times slower (bench/texture_bench.cpp).
        ResampleFourTap(pixels, sourceWidth, sourceHeight, width, height, out);
        return out;
    }
    // Enlarging: stb's tent filter is exactly bilinear here, and faster.
    ResampleTent(pixels, sourceWidth, sourceHeight, width, height, out);
    return out;
}

bool ResizeBilinear(Texture2D& texture, int width, int height) {
    if (!texture.isReadable()) {
        Log::Error(fmt::format("Cannot resize texture '{}': it is not readable", texture.name));
        return false;
    }
    // The resample must finish before Reinitialize(), because pixels() is a view into the very
    // buffer that call overwrites. Both raise sizes below 1 to 1, so the count matches what
    // SetPixels32() expects.
    std::vector<Color32> resampled =
        ResampleBilinear(texture.pixels(), texture.width(), texture.height(), width, height);
    texture.Reinitialize(width, height);
    (void)texture.SetPixels32(resampled);
    texture.Apply();
    return true;
}

}  // namespace skewer
