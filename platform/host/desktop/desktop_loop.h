#pragma once
// The desktop's frame loop: drives a FrameDriver until its run is over, pumping the window's
// events before each frame and holding the frames to a cap.
//
// Use (app/main.cpp):
//   GameRun run(options, DesktopRoots());
//   if (std::optional<int> status = run.Start()) return *status;
//   return RunDesktopLoop(run, {.window = run.window(), .fps = run.fps(),
//                               .stopRequested = [&] { return run.stopRequested(); }});
//
// While the window has lost the focus to another window, the game is paused: one frame runs so
// that the game shows its own pause (the window asked for it, HostRequests::RaisePause), then
// the loop waits for events with the processor idle, and the first frame after the pause
// counts no real time (FrameDriver::Resume). A quit request (the close button) or
// `stopRequested` ends the pause at once; the driver itself sees the quit request and makes
// that frame its last.

#include <functional>

#include "platform/host/frame_driver.h"

namespace skewer {

class Window;

struct DesktopLoopOptions {
    Window* window = nullptr;  ///< pumped before every frame; null: a headless run
    int fps = 0;               ///< frames per second at most; 0: no cap
    /// Asked while paused; true ends the pause (the driver then ends the run).
    std::function<bool()> stopRequested = nullptr;
};

/// Frames per second a window holds to where the display does not tell its rate.
inline constexpr int kDefaultFrameRate = 60;

/// Steps `driver` until it says the run is over; returns its Finish.
[[nodiscard]] int RunDesktopLoop(FrameDriver& driver, const DesktopLoopOptions& options);

}  // namespace skewer
