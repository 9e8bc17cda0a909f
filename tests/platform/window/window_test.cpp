// The SDL window without a display (SDL's offscreen driver): its size reaching Screen, quit
// requests, mouse and touch events becoming the primary pointer, and clear errors when no
// window or OpenGL can be had.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/window/sdl_pointer_source.h"
#include "platform/window/window.h"
#include "tests/platform/window/skip_without_gl.h"

namespace skewer {
namespace {

// Each test opens its own window on SDL's offscreen driver and is skipped where none can be had.
// Events go through SDL's real queue, so a test pushes them, calls PumpEvents() and only then
// looks at the outcome.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        window = Window::Open({.title = "test", .offscreen = true, .vsync = false}, error);
        if (!window) {
            SKEWER_SKIP_WITHOUT_GL("No offscreen window here: " << error);
        }
        // The return value tells of a quit request, not of events left over, so without such a
        // request one call ends the loop.
        while (window->PumpEvents()) {
        }  // drop the events of opening
    }

    // SDL keeps motion and button data in different members of one union, so the type decides
    // which is filled. Coordinates are window pixels with y down, and `which` tells a real mouse
    // from SDL_TOUCH_MOUSEID.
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
    // Finger coordinates are fractions of the window's size from 0 to 1, with y down.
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

// The second call finds no new quit event and must still return true.
TEST_F(WindowTest, QuitRequestsAreReportedAndStay) {
    EXPECT_FALSE(window->PumpEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_TRUE(window->quitRequested());
}

TEST_F(WindowTest, MouseIsThePointerWithYUp) {
    Engine engine({.fixedFrameTime = 0.02f});
    Input input(std::make_unique<SdlPointerSource>(*window));
    engine.AddService(input);

    // The order matters: PumpEvents() delivers the queued events to the source, and the frame then
    // makes Input read it. The window is 960 high, so y 60 from the top becomes 900 from the
    // bottom.
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    ASSERT_FALSE(window->PumpEvents());
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 900));

    PushMouse(SDL_MOUSEMOTION, 200, 960);
    // If this event counted, the position would be (300, 660) and not (200, 0).
    PushMouse(SDL_MOUSEMOTION, 300, 300, SDL_TOUCH_MOUSEID);  // made up from a touch: ignored
    ASSERT_FALSE(window->PumpEvents());
    engine.Frame();
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::pointerPosition(), Vec2(200, 0));

    PushMouse(SDL_MOUSEBUTTONUP, 200, 960);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // a tap within one frame gives both edges
    PushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    ASSERT_FALSE(window->PumpEvents());
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(WindowTest, FirstFingerIsThePointerOthersAreIgnored) {
    // The source is read directly here, with no engine or Input between. Finger 7 lands at 0.25 of
    // 540, or 135, and at 960 minus 0.75 of 960, or 240.
    SdlPointerSource source(*window);
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    ASSERT_FALSE(window->PumpEvents());
    PointerState s = source.Read();
    EXPECT_TRUE(s.down);
    EXPECT_EQ(s.position, Vec2(135, 240));

    // While finger 7 holds the pointer, neither another finger nor the mouse button may move or
    // release it.
    PushFinger(SDL_FINGERMOTION, 8, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 8, 0.5f, 0.5f);
    PushMouse(SDL_MOUSEBUTTONUP, 0, 0);  // the mouse does not end a touch
    ASSERT_FALSE(window->PumpEvents());
    s = source.Read();
    EXPECT_TRUE(s.held);
    EXPECT_FALSE(s.up);
    EXPECT_EQ(s.position, Vec2(135, 240));

    // The top edge, y 0, becomes 960, and lifting the finger that owns the pointer gives the up
    // edge.
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.0f);
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.0f);
    ASSERT_FALSE(window->PumpEvents());
    s = source.Read();
    EXPECT_TRUE(s.up);
    EXPECT_EQ(s.position, Vec2(270, 960));
}

// Sets an environment variable for the scope of one test.
class ScopedEnv {
  public:
    // Only the pointer to the name is kept, so the name must outlive this object; the tests pass
    // literals. The old value is copied before setenv, which may invalidate what getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was unset is removed again and not left empty, which is why had_ is kept
        // apart from old_.
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(WindowErrorTest, AnUnknownVideoDriverSaysWhatToTry) {
    const ScopedEnv env("SDL_VIDEODRIVER", "no-such-driver");
    std::string error;
    EXPECT_EQ(Window::Open({}, error), nullptr);
    // Finding the text at position 0 makes this a prefix check, as the rest of the message is left
    // open.
    EXPECT_EQ(error.rfind("Cannot start the SDL video system: ", 0), 0u) << error;
    EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
}

TEST(WindowErrorTest, ADriverWithoutOpenGLIsNamed) {
    // SDL's dummy driver starts but offers no OpenGL, so this failure comes later than that of an
    // unknown driver.
    const ScopedEnv env("SDL_VIDEODRIVER", "dummy");
    std::string error;
    EXPECT_EQ(Window::Open({}, error), nullptr);
    EXPECT_NE(error.find("dummy"), std::string::npos) << error;
}

TEST(WindowErrorTest, TheGlBackEndNeedsACurrentContext) {
    // A context left current on this thread would take away the condition under test.
    if (SDL_GL_GetCurrentContext()) GTEST_SKIP() << "a context is current";
    std::string error;
    EXPECT_EQ(MakeGlRenderBackend(error), nullptr);
    EXPECT_EQ(error, "No OpenGL context is current");
}

}  // namespace
}  // namespace skewer
