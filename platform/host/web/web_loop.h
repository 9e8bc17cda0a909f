#pragma once
// The browser's frame loop: the page runs the driver's Step from its frame callback
// (requestAnimationFrame, through emscripten_set_main_loop), so nothing blocks and the browser
// paints between frames. While the page is hidden (another tab, the phone's screen off) no
// frame runs, and the first one after it counts no real time (FrameDriver::Resume). When the
// run is over, Finish gives the exit status: the page is told (skewerFinished) and the driver,
// with everything it made, is destroyed.
//
// Use (app/web_main.cpp; main returns right after, the page keeps the program running):
//   Window* window = run->window();
//   RunWebLoop(std::move(run), window, 0);

#include <memory>

#include "platform/host/frame_driver.h"

namespace skewer {

class Window;

/// Hands `driver` to the page's frame callback, pumping `window`'s events (null: none) before
/// each frame, at most `fps` frames a second (0: each display frame); returns at once.
void RunWebLoop(std::unique_ptr<FrameDriver> driver, Window* window, int fps);

}  // namespace skewer
