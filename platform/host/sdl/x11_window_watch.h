#pragma once
// Keeps watch on a window of the X11 video driver for another X client destroying it. Once the
// window is gone, every request on it fails (BadWindow, BadDrawable), and Xlib's default
// handler of such errors ends the process at once: no frame ends, nothing is saved, no summary.
// The watch takes these errors about its window as the window's end instead: gone() turns true
// and the run ends as after a close. Any other error goes to the handler there was before.
// Without the X11 driver (another driver, a build without X11) the watch does nothing.
//
// Use (window.cpp, once the window is made):
//   X11WindowWatch watch(sdlWindow);
//   if (watch.gone()) { /* ... as a quit request ... */ }
//   SDL_DestroyWindow(sdlWindow); watch.Settle();   // then SDL_QuitSubSystem(SDL_INIT_VIDEO)
//
// Settle takes in the errors the window's destruction gave while the watch's handler is still
// the one: SDL puts Xlib's default handler back when its video system stops.
//
// A client that kills the game's connection to the X server (xkill) is not a window going:
// Xlib ends the process through its I/O error handler, which may not return, and SDL offers no
// safe way around that. Main thread only (Xlib calls the handler in the thread that erred).

struct SDL_Window;

namespace skewer {

class X11WindowWatch {
  public:
    explicit X11WindowWatch(SDL_Window* window);
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    /// True once an X error said that the window no longer exists.
    [[nodiscard]] bool gone() const;
    /// Waits for the X server's answers to every request so far, errors included.
    void Settle();

  private:
    unsigned long window_ = 0;  // the X window id; 0: not an X11 window
    void* display_ = nullptr;   // its connection (Display*)
};

}  // namespace skewer
