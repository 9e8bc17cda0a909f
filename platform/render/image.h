#pragma once
// Image: a block of 8-bit RGBA pixels in memory, rows from the bottom (row 0 is the lowest, as
// on the screen, y up). Used for frame read-back and PNG files.

#include <vector>

#include "platform/render/color32.h"

namespace skewer {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  ///< width × height, row by row from the bottom

    /// Returns the pixel at column x, row y (0, 0 is the bottom left); no range check.
    [[nodiscard]] Color32 at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

}  // namespace skewer
