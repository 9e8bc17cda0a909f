#pragma once
// The size of the game's screen in pixels (the window's drawable size on the desktop, the
// phone's screen on a device). The window driver sets it; tests set it directly.

namespace skewer::Screen {

[[nodiscard]] int width();
[[nodiscard]] int height();
/// Sets the screen size in pixels (values below 1 count as 1).
void SetSize(int width, int height);

}  // namespace skewer::Screen
