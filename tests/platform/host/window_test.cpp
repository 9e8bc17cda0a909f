// The SDL window without a display (SDL's offscreen driver): its size reaching Screen, quit
// requests, mouse, touch and focus events becoming the primary pointer, multisampling, and
// clear errors when no window a person can see or no OpenGL can be had.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/host/sdl/sdl_pointer_source.h"
#include "platform/host/sdl/window.h"
#include "platform/input/host_requests.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_render_backend.h"
#include "tests/platform/host/skip_without_gl.h"

namespace skewer {
namespace {

using ::testing::HasSubstr;

// Pushes made-up SDL events into the queue of an offscreen window and checks what comes out after
// PumpEvents has handled them. A size change is read from the window and Screen, pointer events
// from SdlPointerSource or the static Input getters, and pause and back from HostRequests. The
// order is push, pump, then Read or Engine::Frame, because events wait in the queue until they are
// pumped. The tests after the fixture's open windows under changed environment variables, or ask
// for a GL back end with no context, and check the error text.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        window = Window::Open({.title = "test", .offscreen = true, .vsync = false}, error);
        // The macro returns from SetUp, so the loop below is not reached with a null window, and
        // GoogleTest then leaves the test body out.
        if (!window) {
            SKEWER_SKIP_WITHOUT_GL("No offscreen window here: " << error);
        }
        while (window->PumpEvents()) {
        }  // drop the events of opening
    }

    // SDL_Event is a union, so the type decides whether the motion or the button part is filled.
    // Coordinates are window points with y down from the top, and SDL copies the event into its
    // queue, so a local is enough.
    static void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Finger positions are fractions of the window from its top left corner, 0 to 1, where the
    // mouse uses whole points.
    static void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, OpensPortraitAndSetsTheScreenSize) {
    EXPECT_EQ(window->videoDriver(), "offscreen");
    EXPECT_EQ(window->width(), 540);
    EXPECT_EQ(window->height(), 960);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
}

TEST_F(WindowTest, ResizingUpdatesTheScreenSize) {
    window->RequestSize(720, 400);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_EQ(window->width(), 720);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 400);
}

TEST_F(WindowTest, QuitRequestsAreReportedAndStay) {
    EXPECT_FALSE(window->PumpEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(window->PumpEvents());
    // Nothing new is queued before this second pump, so true here shows that the request is kept.
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_TRUE(window->quitRequested());
}

TEST_F(WindowTest, MouseIsThePointerWithYUp) {
    Engine engine({.fixedFrameTime = 0.02f});
    Input input(std::make_unique<SdlPointerSource>(*window));
    engine.AddService(input);

    // SDL counts y from the top and the pointer from the bottom: 960 - 60 = 900.
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    ASSERT_FALSE(window->PumpEvents());
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 900));

    PushMouse(SDL_MOUSEMOTION, 200, 960);
    PushMouse(SDL_MOUSEMOTION, 300, 300, SDL_TOUCH_MOUSEID);  // made up from a touch: ignored
    // Had the made-up motion counted, the pointer would be at (300, 660) instead of (200, 0).
    ASSERT_FALSE(window->PumpEvents());
    engine.Frame();
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::pointerPosition(), Vec2(200, 0));

    PushMouse(SDL_MOUSEBUTTONUP, 200, 960);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // a tap within one frame gives both edges
    PushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    // Three edges wait for one frame here: the release of the held button, then a press and its
    // release, so nothing is held afterwards.
    ASSERT_FALSE(window->PumpEvents());
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(WindowTest, TheNewestFingerIsThePointer) {
    SdlPointerSource source(*window);
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    ASSERT_FALSE(window->PumpEvents());
    // x is 0.25 * 540 = 135, and y is turned over: (1 - 0.75) * 960 = 240.
    PointerState s = source.Read();
    EXPECT_TRUE(s.down);
    EXPECT_EQ(s.position, Vec2(135, 240));

    // A second finger takes over: the first lets go, the second presses, in that order.
    PushFinger(SDL_FINGERDOWN, 8, 0.5f, 0.5f);
    ASSERT_FALSE(window->PumpEvents());
    s = source.Read();
    // downLast says the press came after the release, which tells this hand-over from a tap that
    // ended with the finger lifted.
    EXPECT_TRUE(s.up && s.down && s.downLast && s.held);
    EXPECT_EQ(s.position, Vec2(270, 480));

    PushFinger(SDL_FINGERMOTION, 7, 0.9f, 0.9f);  // the finger that gave way is not followed
    PushFinger(SDL_FINGERUP, 7, 0.9f, 0.9f);
    PushMouse(SDL_MOUSEBUTTONUP, 0, 0);  // a mouse release does not end a touch
    // Following finger 7 would have moved the pointer to (486, 96); it must stay where finger 8
    // went down.
    ASSERT_FALSE(window->PumpEvents());
    s = source.Read();
    EXPECT_TRUE(s.held);
    EXPECT_FALSE(s.up);
    EXPECT_EQ(s.position, Vec2(270, 480));

    PushFinger(SDL_FINGERMOTION, 8, 0.5f, 0.0f);
    PushFinger(SDL_FINGERUP, 8, 0.5f, 0.0f);
    ASSERT_FALSE(window->PumpEvents());
    s = source.Read();
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    EXPECT_EQ(s.position, Vec2(270, 960));
}

TEST_F(WindowTest, AFingerWhoseFingerUpWasLostDoesNotLockOutTheMouse) {
    SdlPointerSource source(*window);
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);  // its finger-up never comes
    ASSERT_FALSE(window->PumpEvents());
    (void)source.Read();

    // No release of finger 7 has been seen, so this press must take the pointer over from it.
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    ASSERT_FALSE(window->PumpEvents());
    PointerState s = source.Read();
    EXPECT_TRUE(s.down && s.held);
    EXPECT_EQ(s.position, Vec2(100, 900));
    PushMouse(SDL_MOUSEMOTION, 200, 160);
    PushMouse(SDL_MOUSEBUTTONUP, 200, 160);
    ASSERT_FALSE(window->PumpEvents());
    s = source.Read();
    // In the test before, a mouse release left a touch held; here it ends the press, because the
    // mouse has the pointer.
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    EXPECT_EQ(s.position, Vec2(200, 800));
}

TEST_F(WindowTest, LosingTheFocusLetsGoOfAHeldButtonOrFinger) {
    // One source serves both cases, so the first has to end with nothing held before the second
    // press.
    SdlPointerSource source(*window);
    struct Case {
        std::function<void()> press;
        Vec2 at;  // where the press went down, and where it is let go
    };
    const Case cases[] = {
        {[] { PushMouse(SDL_MOUSEBUTTONDOWN, 100, 60); }, {100, 900}},
        {[] { PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f); }, {135, 240}},
    };
    for (const Case& c : cases) {
        c.press();
        ASSERT_FALSE(window->PumpEvents());
        // This read uses up the press edge, so the next one shows the release alone.
        ASSERT_TRUE(source.Read().held);

        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&focus);
        ASSERT_FALSE(window->PumpEvents());
        const PointerState s = source.Read();
        EXPECT_TRUE(s.up);
        EXPECT_FALSE(s.held);
        // A focus event carries no position, so the release is reported where the press went down.
        EXPECT_EQ(s.position, c.at);
    }
}

// Escape is the game's (it pauses or resumes), not a quit; losing the focus asks the game to
// pause. Both reach the game as host requests.
TEST_F(WindowTest, EscapeAndLosingTheFocusAskTheGameToPauseAndQuitNothing) {
    // The requests are static and outlive a test, so they are cleared here and again at the end.
    HostRequests::ResetForTests();
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_FALSE(window->quitRequested());
    EXPECT_TRUE(HostRequests::TakeBack());
    EXPECT_FALSE(HostRequests::TakeBack()) << "taken once";
    EXPECT_FALSE(HostRequests::TakePause());

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_TRUE(HostRequests::TakePause());
    EXPECT_FALSE(HostRequests::TakeBack());
    HostRequests::ResetForTests();
}

TEST_F(WindowTest, F11SwitchesToTheWholeScreenAndBack) {
    auto f11 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
    };
    ASSERT_FALSE(window->fullscreen());
    f11();
    // The switch is made while the key is pumped, so fullscreen() is read after each pump; the
    // same key event goes both ways.
    ASSERT_FALSE(window->PumpEvents());
    EXPECT_TRUE(window->fullscreen());
    f11();
    ASSERT_FALSE(window->PumpEvents());
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(WindowTest, MultisamplingIsOffInSoftwareGivenWhereAskedAndDroppedQuietlyWhereNot) {
    EXPECT_EQ(window->multisamples(), 0) << "llvmpipe draws in software: none by default";
    std::string error;
    const auto asked = Window::Open({.offscreen = true, .multisamples = 4}, error);
    ASSERT_NE(asked, nullptr) << error;
    EXPECT_EQ(asked->multisamples(), 4) << "the offscreen driver offers 4 samples";
    // More samples than the driver offers must still give a window, with fewer samples, rather
    // than a failed open.
    const auto plain = Window::Open({.offscreen = true, .multisamples = 64}, error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_LT(plain->multisamples(), 64);
}

// Sets an environment variable for the scope of one test.
class ScopedEnv {
  public:
    /// Sets `name` to `value`, or unsets it when `value` is null.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, because setenv or unsetenv below may invalidate the text that getenv points
            // to.
            old_ = old;
            had_ = true;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Kept as a pointer, so the name must outlive this object; the table below uses string
    // literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was set to an empty text from one that was not set at all.
    bool had_ = false;
};

// A window a person should see is never opened on a driver that shows nothing: with no display
// SDL would quietly fall back to its offscreen driver.
TEST(WindowErrorTest, WithoutADisplayOpenFailsAndSaysWhy) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> env;  // null value: unset
        const char* error;                                     // part of the error
    };
    const Case cases[] = {
        {"no display variables",
         {{"SDL_VIDEODRIVER", nullptr},
          {"DISPLAY", nullptr},
          {"WAYLAND_DISPLAY", nullptr},
          {"XDG_RUNTIME_DIR", nullptr}},
         "No display to show a window on: DISPLAY and WAYLAND_DISPLAY are not set"},
        {"a display nobody answers at",
         {{"SDL_VIDEODRIVER", nullptr},
          {"DISPLAY", ":64999"},
          {"WAYLAND_DISPLAY", nullptr},
          {"XDG_RUNTIME_DIR", nullptr}},
         "No display to show a window on: none answers at DISPLAY=:64999"},
        {"the offscreen driver asked for",
         {{"SDL_VIDEODRIVER", "offscreen"}},
         "the offscreen video driver (SDL_VIDEODRIVER=offscreen) shows nothing"},
        {"the dummy driver asked for",
         {{"SDL_VIDEODRIVER", "dummy"}},
         "the dummy video driver (SDL_VIDEODRIVER=dummy) shows nothing"},
        {"an unknown driver",
         {{"SDL_VIDEODRIVER", "no-such-driver"}},
         "Cannot start the video driver SDL_VIDEODRIVER=no-such-driver: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held until the end of the case, so the changes are in force while Open runs. No name
        // appears twice in a case, so the order in which they are restored does not matter.
        std::vector<std::unique_ptr<ScopedEnv>> env;
        for (const auto& [name, value] : c.env)
            env.push_back(std::make_unique<ScopedEnv>(name, value));
        std::string error;
        const std::unique_ptr<Window> window = Window::Open({}, error);
        // A machine with a console display (KMSDRM) may still open a real window.
        if (window) {
            EXPECT_NE(window->videoDriver(), "offscreen");
            EXPECT_NE(window->videoDriver(), "dummy");
            continue;
        }
        EXPECT_THAT(error, HasSubstr(c.error));
    }
}

TEST(WindowErrorTest, TheGlBackEndNeedsACurrentContext) {
    // A context left current by an earlier test in this process would keep the expected error from
    // appearing.
    if (SDL_GL_GetCurrentContext()) GTEST_SKIP() << "a context is current";
    std::string error;
    EXPECT_EQ(MakeGlRenderBackend(&Window::GlFunction, error), nullptr);
    EXPECT_EQ(error, "No OpenGL context is current");
}

}  // namespace
}  // namespace skewer
