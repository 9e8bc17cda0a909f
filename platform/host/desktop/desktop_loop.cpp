#include "platform/host/desktop/desktop_loop.h"

#include "platform/host/desktop/frame_pacer.h"
#include "platform/host/sdl/window.h"

namespace skewer {
namespace {

constexpr int kPausedWait = 100;  // milliseconds between checks while paused

}  // namespace

int RunDesktopLoop(FrameDriver& driver, const DesktopLoopOptions& options) {
    FramePacer pacer(options.fps);
    Window* window = options.window;
    auto stop = [&options] { return options.stopRequested && options.stopRequested(); };
    for (;;) {
        if (window) {
            (void)window->PumpEvents();  // the driver reads the quit request itself
            // Paused while another window has the focus: one frame shows the game's own pause
            // (it heard the focus go), then no frame runs and the wait for events keeps the
            // processor idle.
            if (window->focusLost() && !window->quitRequested() && !stop()) {
                if (!driver.Step()) break;
                while (window->focusLost() && !window->quitRequested() && !stop())
                    window->WaitEvents(kPausedWait);
                driver.Resume();
            }
        }
        if (!driver.Step()) break;
        pacer.Wait();
    }
    return driver.Finish();
}

}  // namespace skewer
