#pragma once
// The browser's frame loop: the page runs the driver's Step from its frame callback
// (requestAnimationFrame, through emscripten_set_main_loop), so nothing blocks and the browser
// paints between frames. While the page is hidden (another tab, the phone's screen off) no
// frame runs, and the first one after it counts no real time (FrameDriver::Resume); the game
// is asked to pause (HostRequests::RaisePause), as it is when the page loses the focus (the
// window's focus event), so that its pause panel is up when the player comes back. When the
// run is over, Finish gives the exit status: the page is told (skewerFinished) and the driver,
// with everything it made, is destroyed.
//
// A run at real time plays one frame a callback. A deterministic run (a fixed frame time)
// catches up instead (catch_up.h): each callback plays the frames that fell due since the last,
// drawing only the last of them, so that a page that draws slowly (software WebGL) still plays
// the game at its speed.
//
// Use (app/web_main.cpp; main returns right after, the page keeps the program running):
//   const WebLoopOptions loop{.window = run->window(), .catchUpFrameMs = 1000 * fixedDt};
//   RunWebLoop(std::move(run), loop);

#include <memory>

#include "platform/host/frame_driver.h"

namespace skewer {

class Window;

struct WebLoopOptions {
    Window* window = nullptr;   ///< pumped before each callback's frames; null: none
    int fps = 0;                ///< callbacks a second at most; 0: each display frame
    double catchUpFrameMs = 0;  ///< a deterministic run's frame time, ms: it catches up; 0: not
};

/// Hands `driver` to the page's frame callback; returns at once.
void RunWebLoop(std::unique_ptr<FrameDriver> driver, const WebLoopOptions& options);

}  // namespace skewer
