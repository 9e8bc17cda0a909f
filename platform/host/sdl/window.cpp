#include "platform/host/sdl/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "platform/core/screen.h"
#include "platform/host/sdl/window_fit.h"
#include "platform/host/sdl/x11_window_watch.h"
#include "platform/input/host_requests.h"
#include "platform/input/pointer_tracker.h"
#include "platform/render/gl/in_driver.h"

namespace skewer {
namespace {

// SDL video drivers that draw where no person sees: SDL 2.26 falls back to them without a word
// when no display can be reached.
bool ShowsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Tells whether a Wayland compositor could be reached; when XDG_RUNTIME_DIR is unset the
// Wayland library prints an error line of its own while SDL probes it.
bool WaylandReachable() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return (runtime && *runtime) || (display && display[0] == '/');
}

// Returns the drivers SDL may try for a window a person sees, in SDL's own order, as the
// comma-separated list its video-driver hint takes.
std::string OnScreenDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (ShowsNothing(name) || (name == "wayland" && !WaylandReachable())) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

// Describes the display variables, for the error when no display can be reached.
std::string DisplayVariables() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX = x && *x, hasWayland = wayland && *wayland;
    if (!hasX && !hasWayland) return "DISPLAY and WAYLAND_DISPLAY are not set";
    std::string out = "none answers at";
    if (hasX) out += fmt::format(" DISPLAY={}", x);
    if (hasX && hasWayland) out += " or";
    if (hasWayland) out += fmt::format(" WAYLAND_DISPLAY={}", wayland);
    return out;
}

// Starts SDL's video system on a driver that shows the window to a person, or on the
// offscreen driver when `offscreen`; an empty result, or the reason.
std::string StartVideo(bool offscreen) {
    // The game handles SIGINT, SIGTERM and SIGHUP itself (see app/), so SDL must not turn them
    // into quit events of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else if (!forced || !*forced) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, OnScreenDrivers().c_str());
    }
    const int init = gl::InDriver([] { return SDL_InitSubSystem(SDL_INIT_VIDEO); });
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (init != 0) {
        if (offscreen)
            return fmt::format("Cannot start SDL's offscreen video driver: {}", SDL_GetError());
        if (forced && *forced)
            return fmt::format("Cannot start the video driver SDL_VIDEODRIVER={}: {}", forced,
                               SDL_GetError());
        return fmt::format("No display to show a window on: {} ({})", DisplayVariables(),
                           SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!offscreen && ShowsNothing(driver ? driver : "")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fmt::format(
            "No display to show a window on: the {} video driver (SDL_VIDEODRIVER={}) shows "
            "nothing on a screen",
            driver, forced ? forced : "");
    }
    return {};
}

constexpr int kCardMultisamples = 4;  // samples per pixel on a graphics card

/// True when the current OpenGL context draws in software (Mesa's llvmpipe and softpipe,
/// SwiftShader): there multisampling costs much and shows little.
bool SoftwareRenderer() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kRenderer = 0x1F01;  // GL_RENDERER
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kRenderer) : nullptr;
    if (!name) return false;
    const std::string_view renderer(reinterpret_cast<const char*>(name));
    for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (renderer.find(soft) != std::string_view::npos) return true;
    return false;
}

// Asks for an OpenGL 3.3 core context (in a browser WebGL 2, which is OpenGL ES 3.0) with depth
// and alpha, and `samples` per pixel (0: none).
void SetContextAttributes(int samples) {
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(samples, 0));
}

#ifndef __EMSCRIPTEN__
// Shrinks `window` (made at `wanted`) to fit the usable area of its display with its frame,
// keeping its shape, and centres it there.
void FitToDisplay(SDL_Window* window, WindowSize wanted) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;  // unknown: as asked
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = {.top = kTitleBarAllowance};
    const WindowSize fitted = FitWindow(wanted, {usable.w, usable.h}, frame);
    if (fitted == wanted) return;
    SDL_SetWindowSize(window, fitted.width, fitted.height);
    SDL_SetWindowPosition(
        window, usable.x + frame.left + (usable.w - frame.left - frame.right - fitted.width) / 2,
        usable.y + frame.top + (usable.h - frame.top - frame.bottom - fitted.height) / 2);
}
#endif

// Tells whether SDL counts `finger` among those on the touch device `touch` now.
bool FingerOnScreen(SDL_TouchID touch, SDL_FingerID finger) {
    const int count = SDL_GetNumTouchFingers(touch);
    for (int i = 0; i < count; ++i) {
        const SDL_Finger* f = SDL_GetTouchFinger(touch, i);
        if (f && f->id == finger) return true;
    }
    return false;
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::shared_ptr<PointerTracker> pointer = std::make_shared<PointerTracker>();
    SDL_FingerID finger = 0;  // the finger that is the pointer while `fingerDown`
    bool fingerDown = false;
    bool quit = false;
    bool focusLost = false;  // the window had the focus and lost it
    bool fullscreen = false;
    int width = 0, height = 0;            // drawable pixels
    int samples = 0;                      // multisamples per pixel of the default framebuffer
    std::optional<X11WindowWatch> watch;  // another X client may destroy the window

    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (watch) watch->Settle();  // a destroyed window's last errors, while they are taken
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void UpdateSize() {
        SDL_GL_GetDrawableSize(window, &width, &height);
        Screen::SetSize(width, height);
    }

    // Window points to drawable pixels, y flipped so that y is up.
    Vec2 FromWindow(int x, int y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const float sx = w > 0 ? static_cast<float>(width) / static_cast<float>(w) : 1;
        const float sy = h > 0 ? static_cast<float>(height) / static_cast<float>(h) : 1;
        return {static_cast<float>(x) * sx,
                static_cast<float>(height) - static_cast<float>(y) * sy};
    }

    Vec2 FromTouch(float x, float y) const {
        return {x * static_cast<float>(width), (1 - y) * static_cast<float>(height)};
    }

    // Switches between the window and the whole screen (the desktop's own mode, so nothing
    // flickers); the size change arrives as an event.
    void ToggleFullscreen() {
        const Uint32 flag = fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_SetWindowFullscreen(window, flag) == 0) fullscreen = !fullscreen;
    }

    // Lets go of a held button or finger where the pointer last was.
    void ReleasePointer() {
        fingerDown = false;
        pointer->Release(pointer->position());
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_KEYDOWN:
                // Escape (and a phone's Back) is the game's: it pauses, or resumes.
                if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                    !e.key.repeat)
                    HostRequests::RaiseBack();
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                // Button and finger releases may go to another window now: let go here.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ReleasePointer();
                    focusLost = true;
                    HostRequests::RaisePause();
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusLost = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    ReleasePointer();  // a finger still down lost its finger-up
                    pointer->Press(FromWindow(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                    !fingerDown)
                    pointer->Release(FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown)
                    pointer->Move(FromWindow(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                // The first finger is the pointer: a second one that touches while it is on the
                // screen does not take the drag away. When SDL knows of no such finger, its
                // finger-up was lost and the new finger is the pointer, so no lost event can
                // lock it.
                if (fingerDown && e.tfinger.fingerId != finger &&
                    FingerOnScreen(e.tfinger.touchId, finger))
                    break;
                ReleasePointer();
                fingerDown = true;
                finger = e.tfinger.fingerId;
                pointer->Press(FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (fingerDown && e.tfinger.fingerId == finger)
                    pointer->Move(FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (fingerDown && e.tfinger.fingerId == finger) {
                    fingerDown = false;
                    pointer->Release(FromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            default:
                break;
        }
    }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (std::string why = StartVideo(options.offscreen); !why.empty()) {
        error = std::move(why);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
#ifndef __EMSCRIPTEN__
    // A window a person sees is made hidden, fitted to the display, then shown.
    if (!options.offscreen) flags |= SDL_WINDOW_HIDDEN;
#endif
    // Multisampling where the driver offers it; without, the same window with none. Chosen by
    // the driver: a software renderer gets none.
    const bool automatic = options.multisamples == WindowOptions::kAutoMultisamples;
    for (int samples : {automatic ? kCardMultisamples : options.multisamples, 0}) {
        SetContextAttributes(samples);
        gl::InDriver([&] {  // the video driver and Mesa keep their own caches
            impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, std::max(1, options.width),
                                            std::max(1, options.height), flags);
            if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
        });
        if (impl->context && samples > 0 && automatic && gl::InDriver(SoftwareRenderer)) {
            SDL_GL_DeleteContext(impl->context);
            impl->context = nullptr;
        }
        if (impl->context || samples == 0) break;
        if (impl->window) SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
    }
    if (!impl->window) {
        error =
            fmt::format("Cannot open a {} x {} window with the {} video driver: {}", options.width,
                        options.height, SDL_GetCurrentVideoDriver(), SDL_GetError());
        return nullptr;
    }
    if (!impl->context) {
        error = fmt::format(
            "Cannot create an OpenGL 3.3 core context with the {} video driver: {} (the "
            "graphics driver must offer OpenGL 3.3; run headless otherwise)",
            SDL_GetCurrentVideoDriver(), SDL_GetError());
        return nullptr;
    }
#ifndef __EMSCRIPTEN__  // the page lays its canvas out itself
    if (!options.offscreen) {
        const WindowSize wanted{std::max(1, options.width), std::max(1, options.height)};
        gl::InDriver([&] {
            FitToDisplay(impl->window, wanted);
            SDL_ShowWindow(impl->window);
        });
    }
#endif
    impl->watch.emplace(impl->window);
    gl::InDriver([&] {
        SDL_GL_MakeCurrent(impl->window, impl->context);
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);  // may be unsupported; harmless
        if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &impl->samples) != 0) impl->samples = 0;
    });
    impl->UpdateSize();
    return std::make_unique<Window>(std::move(impl));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() = default;

bool Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->Handle(e);
    return quitRequested();
}

void Window::WaitEvents(int milliseconds) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, milliseconds)) impl_->Handle(e);
    while (SDL_PollEvent(&e)) impl_->Handle(e);
}

bool Window::quitRequested() const {
    // A window another program destroyed ends the run as a closed one does.
    return impl_->quit || (impl_->watch && impl_->watch->gone());
}

bool Window::focusLost() const {
    return impl_->focusLost;
}

bool Window::fullscreen() const {
    return impl_->fullscreen;
}

void Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
}

int Window::width() const {
    return impl_->width;
}

int Window::height() const {
    return impl_->height;
}

void Window::RequestSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
}

void* Window::GlFunction(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

std::string Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

int Window::multisamples() const {
    return impl_->samples;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) return mode.refresh_rate;
    return 0;
}

const std::shared_ptr<PointerTracker>& Window::pointer() const {
    return impl_->pointer;
}

}  // namespace skewer
