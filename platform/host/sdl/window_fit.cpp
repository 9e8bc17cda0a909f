/*
 * Scales both sides by the tighter of the width and height ratios, and only ever downwards.
 */
#include "platform/host/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

namespace skewer {

WindowSize FitWindow(WindowSize wanted, WindowSize usable, WindowFrame frame) {
    // Also keeps zero out of the divisions below.
    if (wanted.width <= 0 || wanted.height <= 0) return {1, 1};
    if (usable.width <= 0 || usable.height <= 0) return wanted;
    const int roomX = std::max(1, usable.width - frame.left - frame.right);
    const int roomY = std::max(1, usable.height - frame.top - frame.bottom);
    if (wanted.width <= roomX && wanted.height <= roomY) return wanted;
    // The smaller ratio wins: 540 x 960 in a room of 1000 x 720 gives 0.75, so 405 x 720.
    const double scale = std::min(static_cast<double>(roomX) / wanted.width,
                                  static_cast<double>(roomY) / wanted.height);
    return {std::max(1, static_cast<int>(std::floor(wanted.width * scale))),
            std::max(1, static_cast<int>(std::floor(wanted.height * scale)))};
}

}  // namespace skewer
