#pragma once
// The bilinear resampler: resizes a readable Texture2D in place.
//
// Use: ResizeBilinear(mask, 512, 512);   // mask is now 512 × 512
//
// Each output pixel samples the source at the same relative position of pixel centres,
// (x + 0.5) × sourceWidth / width − 0.5, blending the four nearest source pixels; edges clamp
// and channels are resampled independently. Enlarging is done by stb_image_resize (its tent
// filter is exactly this there, and faster); shrinking by a four-tap loop of our own, since stb
// then widens its filter, which gives other values and is slower (bench/texture_bench.cpp).

#include <span>
#include <vector>

#include "platform/render/texture.h"

namespace skewer {

/// Returns a bilinear resample of `pixels` (sourceWidth × sourceHeight, rows from the bottom)
/// at width × height.
[[nodiscard]] std::vector<Color32> ResampleBilinear(std::span<const Color32> pixels,
                                                    int sourceWidth, int sourceHeight, int width,
                                                    int height);

/// The two ways ResampleBilinear resamples, for comparing them: the four-tap loop and stb's
/// tent filter, each writing width × height pixels into `out` (already that size). Inputs must
/// be valid: pixels of sourceWidth × sourceHeight, every size at least 1.
void ResampleFourTap(std::span<const Color32> pixels, int sourceWidth, int sourceHeight, int width,
                     int height, std::vector<Color32>& out);
void ResampleTent(std::span<const Color32> pixels, int sourceWidth, int sourceHeight, int width,
                  int height, std::vector<Color32>& out);

/// Replaces the texture's pixels by their bilinear resample at width × height (the texture
/// changes size) and uploads them; false, with an error line, when it is not readable.
bool ResizeBilinear(Texture2D& texture, int width, int height);

}  // namespace skewer
