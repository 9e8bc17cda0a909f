#pragma once
// Fitting the first window to the display: a window taller or wider than the part of the screen
// that windows may use (the display less its panels) would put its title bar and the bottom of
// the game (the settings of the main menu) off the screen. The window keeps its shape, the
// game's portrait one, and shrinks as a whole until it fits with its frame.
//
// Use (Window::Open, for a window a person sees):
//   const WindowSize size = FitWindow({540, 960}, usable, frame);

namespace skewer {

/// A width and height in screen points.
struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

/// The frame a window manager puts around a window, in screen points.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

/// A title bar's height where the window manager does not tell (screen points): what common
/// desktops draw, so the title bar stays on the screen.
inline constexpr int kTitleBarAllowance = 32;

/// Returns `wanted`, or, when it and `frame` do not fit in `usable`, the largest size of the
/// same shape that does (at least 1 x 1). A `usable` side of 0 or less means unknown: no limit.
[[nodiscard]] WindowSize FitWindow(WindowSize wanted, WindowSize usable, WindowFrame frame);

}  // namespace skewer
