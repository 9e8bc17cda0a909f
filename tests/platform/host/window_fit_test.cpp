// Fitting the first window to the display's usable area, keeping its shape.
#include "platform/host/sdl/window_fit.h"

#include <gtest/gtest.h>

namespace skewer {
namespace {

// Runs FitWindow over a table of wanted sizes, display areas and window frames, and checks that
// the frame is taken off the display before one scale is applied to both sides.
TEST(WindowFitTest, AWindowTooLargeForTheDisplayShrinksToFitWithItsFrameKeepingItsShape) {
    struct Case {
        const char* name;
        WindowSize wanted, usable;
        WindowFrame frame;
        WindowSize fitted;
    };
    // In the second row 738 - 30 leaves 708 points of height, so the width is 540 * 708 / 960 =
    // 398.25, given as 398.
    const Case cases[] = {
        {"fits as asked", {540, 960}, {1920, 1080}, {30, 0, 0, 0}, {540, 960}},
        {"768 high, a 30 point title bar", {540, 960}, {1366, 738}, {30, 0, 0, 0}, {398, 708}},
        {"768 high, no frame known", {540, 960}, {1366, 768}, {kTitleBarAllowance}, {414, 736}},
        {"narrow display", {540, 960}, {400, 2000}, {10, 5, 5, 5}, {390, 693}},
        {"unknown display", {540, 960}, {0, 0}, {}, {540, 960}},
        {"nothing asked", {0, 960}, {800, 600}, {}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSize got = FitWindow(c.wanted, c.usable, c.frame);
        EXPECT_EQ(got.width, c.fitted.width);
        EXPECT_EQ(got.height, c.fitted.height);
        // With a usable height of 0 the window's own height becomes the bound.
        EXPECT_LE(got.height + c.frame.top + c.frame.bottom, std::max(c.usable.height, got.height));
    }
}

}  // namespace
}  // namespace skewer
