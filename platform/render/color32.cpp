/*
 * Converts colours channel by channel between floats and bytes.
 */
#include "platform/render/color32.h"

#include <algorithm>
#include <cmath>

namespace skewer {
namespace {
uint8_t ToByte(float v) {
    // Clamping first keeps the cast in range; 0.5 gives 127.5, which lround takes to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color32 ToColor32(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color ToColor(Color32 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

}  // namespace skewer
