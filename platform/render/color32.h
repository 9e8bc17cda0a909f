#pragma once
// Color32: an RGBA colour with 8 bits per channel, the pixel format of every texture. Convert
// to and from the float Color with ToColor32 / ToColor.

#include <cstdint>

#include "platform/core/math.h"

namespace skewer {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};
static_assert(sizeof(Color32) == 4, "pixels are packed RGBA bytes");

/// Returns `c` with each channel clamped to 0..1 and rounded to 0..255.
[[nodiscard]] Color32 ToColor32(Color c);
/// Returns `c` with each channel divided by 255.
[[nodiscard]] Color ToColor(Color32 c);

}  // namespace skewer
