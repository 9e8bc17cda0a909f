#pragma once
// Window: the game's desktop window with its OpenGL 3.3 core context (SDL2), and the pump of
// its events: quit requests, size changes (which set Screen's size) and the mouse and touch
// events that SdlPointerSource turns into the primary pointer.
//
// Use (see also RunDesktopLoop in desktop/desktop_loop.h):
//   std::string error;
//   std::unique_ptr<Window> window = Window::Open({.title = "Skewer"}, error);
//   if (!window) { Log::Error(error); /* ... and run headless ... */ }
//   input.SetSource(std::make_unique<SdlPointerSource>(*window));
//   while (!window->PumpEvents()) { engine.Frame(); window->Present(); }
//
// A window that is not `offscreen` is one a person sees: where no display can be reached (or
// SDL_VIDEODRIVER names a driver that shows nothing), Open fails and says so, rather than
// letting SDL fall back to its offscreen driver. With `offscreen` SDL gives the same OpenGL
// context through EGL with no display at all: for tests, screenshots and servers. Objects that
// hold GL resources (the GL render back end) must be destroyed before the window.
//
// The pointer: the left mouse button, or the first finger that touched (a second finger does
// not take the drag away). Losing the focus lets go of it, and a press (mouse, or a finger while
// SDL knows of no other on the screen) ends a finger whose finger-up never came, so a lost event
// never leaves the pointer held.
//
// In a browser (emscripten) the window is the page's canvas with a WebGL 2 context; it takes
// the canvas's size as the page lays it out, in device pixels (sharp on a 3x screen).
//
// A window a person sees (on a desktop) never starts larger than the usable area of its
// display: it keeps its shape and shrinks to fit with its frame (window_fit.h), then it is
// centred there.
//
// Desktop conventions: F11 switches between the window and the whole screen; Escape asks the
// game to go back (HostRequests::RaiseBack: it pauses or resumes); while the window has lost
// the focus to another one, focusLost() is true, the game is asked to pause
// (HostRequests::RaisePause) and the desktop loop waits. The close button quits.
//
// SDL is told to leave SIGINT and SIGTERM alone: the program handles them.

#include <memory>
#include <string>

namespace skewer {

class PointerTracker;

struct WindowOptions {
    std::string title = "Skewer";
    int width = 540;  ///< window size in screen points (portrait by default)
    int height = 960;
    bool resizable = true;
    bool offscreen = false;  ///< no display: SDL's offscreen video driver
    bool vsync = true;       ///< wait for the display between frames (where supported)
    /// Samples per pixel for smooth edges where offered (0: none); kAutoMultisamples: 4 on a
    /// graphics card, none on a software renderer (llvmpipe and the like), where they cost
    /// some 1.7 times the frame.
    int multisamples = kAutoMultisamples;
    static constexpr int kAutoMultisamples = -1;
};

class Window {
  public:
    /// Opens the window and makes its OpenGL 3.3 core context current; nullptr with `error`
    /// saying what failed (no display, no OpenGL 3.3).
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowOptions& options,
                                                      std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every pending event; returns true once the user has asked to quit (the close
    /// button) or another X client destroyed the window, and from then on.
    [[nodiscard]] bool PumpEvents();
    /// Waits up to `milliseconds` for an event, then handles every pending one (as PumpEvents).
    void WaitEvents(int milliseconds);
    [[nodiscard]] bool quitRequested() const;
    /// True from the moment the window lost the focus to another window until it gets it back
    /// (a window that never had the focus, like one under a bare X server, has not lost it).
    [[nodiscard]] bool focusLost() const;
    /// True while the window covers the whole screen (F11).
    [[nodiscard]] bool fullscreen() const;
    /// Shows the frame drawn since the last call.
    void Present();

    /// Returns the size of the drawing area in pixels.
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    /// Asks for a new size in screen points; the change arrives through PumpEvents.
    void RequestSize(int width, int height);
    /// Returns the name of the SDL video driver in use ("x11", "wayland", "offscreen").
    [[nodiscard]] std::string videoDriver() const;
    /// Returns the samples per pixel the driver gave (0: no multisampling).
    [[nodiscard]] int multisamples() const;
    /// Returns the display's refresh rate in frames per second; 0 where it is unknown.
    [[nodiscard]] int refreshRate() const;
    /// Returns the address of the OpenGL function `name` in the driver of the windows'
    /// contexts, null where it has none: the lookup MakeGlRenderBackend is given.
    [[nodiscard]] static void* GlFunction(const char* name);

    /// Returns the pointer events of this window; for SdlPointerSource.
    [[nodiscard]] const std::shared_ptr<PointerTracker>& pointer() const;

    struct Impl;  ///< the SDL side, made by Open
    explicit Window(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace skewer
