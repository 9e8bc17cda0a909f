/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL events into size, quit and
 * pointer state. PumpEvents drains the event queue through Impl::Handle, where the mouse and one
 * finger share a single PointerTracker, with positions in drawable pixels. Impl holds the SDL
 * handles and frees whatever Open managed to create, so a failed step in Open just sets the error
 * and returns null.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/screen.h"
#include "platform/input/pointer_tracker.h"
#include "platform/render/gl/driver_allocations.h"

namespace skewer {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::shared_ptr<PointerTracker> pointer = std::make_shared<PointerTracker>();
    SDL_FingerID finger = 0;  // the finger that is the pointer while `fingerDown`
    bool fingerDown = false;
    bool quit = false;
    int width = 0, height = 0;  // drawable pixels

    // Teardown runs in reverse order of creation: the context needs its window, and both need the
    // video subsystem. The null checks cover an Open that stopped half way.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void UpdateSize() {
        SDL_GL_GetDrawableSize(window, &width, &height);
        Screen::SetSize(width, height);
    }

    // Window points to drawable pixels, y flipped so that y is up.
    Vec2 FromWindow(int x, int y) const {
        // On a high-density display the two sizes differ. With a 400 x 300 window and an 800 x 600
        // drawable, the point (100, 50) becomes (200, 600 - 100) = (200, 500). A window size of
        // zero falls back to a scale of 1 instead of dividing by zero.
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const float sx = w > 0 ? static_cast<float>(width) / static_cast<float>(w) : 1;
        const float sy = h > 0 ? static_cast<float>(height) / static_cast<float>(h) : 1;
        return {static_cast<float>(x) * sx,
                static_cast<float>(height) - static_cast<float>(y) * sy};
    }

    // SDL gives touch positions as fractions of the window, with y down. In an 800 x 600 drawable,
    // (0.25, 0.25) becomes (200, 450).
    Vec2 FromTouch(float x, float y) const {
        return {x * static_cast<float>(width), (1 - y) * static_cast<float>(height)};
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                // SIZE_CHANGED comes for resizes by the user and for those made through
                // SDL_SetWindowSize, so RequestSize ends up here too.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also sends made-up mouse events for touches, marked with SDL_TOUCH_MOUSEID.
                // They are dropped because the finger events below already report the same touch.
                // A real mouse is ignored while a finger is down, so the two cannot pull the
                // position back and forth.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                    !fingerDown)
                    pointer->Press(FromWindow(e.button.x, e.button.y));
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
                // The first finger down becomes the pointer, and further fingers are ignored until
                // it lifts. A finger that was already resting then does not take over; it takes a
                // new touch.
                if (!fingerDown) {
                    fingerDown = true;
                    finger = e.tfinger.fingerId;
                    pointer->Press(FromTouch(e.tfinger.x, e.tfinger.y));
                }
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
    const gl::DriverAllocations driverOwned;  // the video driver and Mesa keep their own caches
    // Override priority makes the offscreen driver win over an SDL_VIDEODRIVER set in the
    // environment. The hint is reset right after the start so that it does not stick.
    if (options.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (init != 0) {
        error = fmt::format(
            "Cannot start the SDL video system: {} (without a display, set "
            "SDL_VIDEODRIVER=offscreen or run headless)",
            SDL_GetError());
        return nullptr;
    }
    // Impl is made only once the subsystem has started, because its destructor quits the subsystem
    // and must pair with a successful init.
    auto impl = std::make_unique<Impl>();

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    impl->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!impl->window) {
        error =
            fmt::format("Cannot open a {} x {} window with the {} video driver: {}", options.width,
                        options.height, SDL_GetCurrentVideoDriver(), SDL_GetError());
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = fmt::format(
            "Cannot create an OpenGL 3.3 core context with the {} video driver: {} (the "
            "graphics driver must offer OpenGL 3.3; run headless otherwise)",
            SDL_GetCurrentVideoDriver(), SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);  // may be unsupported; harmless
    // Gives width() and height() their values before the first PumpEvents; until here both are 0.
    impl->UpdateSize();
    return std::make_unique<Window>(std::move(impl));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() = default;

// Handles everything queued so far without waiting for more. The quit flag stays set, so later
// calls still report a quit seen earlier.
bool Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->Handle(e);
    return impl_->quit;
}

bool Window::quitRequested() const {
    return impl_->quit;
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

// The size is in window points, while width() and height() are drawable pixels: at a density of 2,
// asking for 400 gives a width of 800. The stored size follows once the size event is pumped.
void Window::RequestSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
}

std::string Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    // SDL returns null when no video driver is running, and a std::string must not be built from
    // null.
    return name ? name : "";
}

const std::shared_ptr<PointerTracker>& Window::pointer() const {
    return impl_->pointer;
}

}  // namespace skewer
