#include "platform/host/sdl/x11_window_watch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>
#endif

namespace skewer {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

struct Watched {
    unsigned long window;
    bool gone;
};

// Every window watched in this process, gone ones included: errors about a gone window keep
// coming (the closing of the window and of the display ask for it again).
std::vector<Watched>& AllWatched() {
    static std::vector<Watched> watched;
    return watched;
}

XErrorHandler previousHandler = nullptr;

// A window reads as gone on the first error that says it does not exist; after that, every
// error about it (of the core protocol or of an extension, such as GLX's) is one more sign.
int OnXError(Display* display, XErrorEvent* error) {
    const bool noSuchWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    for (Watched& w : AllWatched()) {
        if (w.window != error->resourceid || !(w.gone || noSuchWindow)) continue;
        w.gone = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

X11WindowWatch::X11WindowWatch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    window_ = info.info.x11.window;
    display_ = info.info.x11.display;
    std::vector<Watched>& watched = AllWatched();
    // Installed once, and kept: errors about a window arrive after it was let go.
    if (watched.empty()) previousHandler = XSetErrorHandler(&OnXError);
    watched.push_back({window_, false});
}

X11WindowWatch::~X11WindowWatch() = default;

void X11WindowWatch::Settle() {
    if (display_) XSync(static_cast<Display*>(display_), False);
}

bool X11WindowWatch::gone() const {
    const std::vector<Watched>& watched = AllWatched();
    return std::any_of(watched.begin(), watched.end(),
                       [this](const Watched& w) { return w.window == window_ && w.gone; });
}

#else

X11WindowWatch::X11WindowWatch(SDL_Window*) {}
X11WindowWatch::~X11WindowWatch() = default;
void X11WindowWatch::Settle() {}
bool X11WindowWatch::gone() const {
    return false;
}

#endif

}  // namespace skewer
