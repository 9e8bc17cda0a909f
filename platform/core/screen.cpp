/*
 * Holds the screen size in two process-wide variables, starting at 540 by 960 and kept above zero.
 */
#include "platform/core/screen.h"

#include <algorithm>

namespace skewer::Screen {
namespace {
int screenWidth = 540;
int screenHeight = 960;
}  // namespace

int width() {
    return screenWidth;
}
int height() {
    return screenHeight;
}
void SetSize(int w, int h) {
    screenWidth = std::max(1, w);
    screenHeight = std::max(1, h);
}

}  // namespace skewer::Screen
