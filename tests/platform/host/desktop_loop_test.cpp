// The desktop loop around a frame driver: it steps until the driver says the run is over and
// returns the driver's Finish, holds the frame cap, and pauses while the window has lost the
// focus.
#include "platform/host/desktop/desktop_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/host/make_renderer.h"
#include "platform/host/sdl/window.h"
#include "tests/platform/host/skip_without_gl.h"

#include <SDL2/SDL.h>

namespace skewer {
namespace {

constexpr int kStatus = 7;  // what the driver's Finish gives

// Runs `frames` engine frames, calling `afterFrame` with the count after each.
class CountingDriver final : public FrameDriver {
  public:
    CountingDriver(Engine& engine, int frames, std::function<void(int)> afterFrame = {})
        : engine_(engine), frames_(frames), afterFrame_(std::move(afterFrame)) {}

    bool Step(FrameView) override {
        engine_.Frame();
        ++steps;
        if (afterFrame_) afterFrame_(steps);
        return steps < frames_;
    }
    void Resume() override {
        ++resumes;
        engine_.RestartFrameClock();
    }
    int Finish() override {
        ++finishes;
        return kStatus;
    }

    int steps = 0, resumes = 0, finishes = 0;

  private:
    Engine& engine_;
    int frames_;
    std::function<void(int)> afterFrame_;
};

void PushFocusEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST(DesktopLoopHeadlessTest, StepsUntilTheDriverIsDoneThenFinishesOnce) {
    Engine engine({.fixedFrameTime = 0.02f});
    CountingDriver driver(engine, 4);
    EXPECT_EQ(RunDesktopLoop(driver, {}), kStatus);
    EXPECT_EQ(driver.steps, 4);
    EXPECT_EQ(driver.finishes, 1);
    EXPECT_EQ(driver.resumes, 0);
}

class DesktopLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        window = Window::Open({.title = "loop test", .offscreen = true, .vsync = false}, error);
        if (!window) {
            SKEWER_SKIP_WITHOUT_GL("No offscreen OpenGL window here: " << error);
        }
        renderer = MakeRenderer(window.get(), error);
        ASSERT_NE(renderer, nullptr) << error;
        engine.AddService(*renderer);
    }
    void TearDown() override {
        if (renderer) engine.RemoveService(*renderer);
        renderer.reset();
    }

    std::unique_ptr<Window> window;  // before the renderer: its GL objects go first
    Engine engine;                   // frames measure real time, so a pause would show
    std::unique_ptr<Renderer> renderer;
};

TEST_F(DesktopLoopTest, FramesAreCappedAtTheGivenRate) {
    CountingDriver driver(engine, 5);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunDesktopLoop(driver, {.window = window.get(), .fps = 20}), kStatus);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(195)) << "four waits of 50 ms between 5 frames";
}

// While another window has the focus the game is paused: the loop waits without frames, and
// the first frame after the focus comes back counts no real time.
TEST_F(DesktopLoopTest, LosingTheFocusPausesTheGameUntilItComesBack) {
    // After the first frame another window takes the focus; while paused, the fifth question
    // (about half a second later) gives it back.
    CountingDriver driver(engine, 3, [](int steps) {
        if (steps == 1) PushFocusEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    });
    int asked = 0;
    auto stop = [&asked] {
        if (++asked == 5) PushFocusEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        return false;
    };
    EXPECT_EQ(RunDesktopLoop(driver, {.window = window.get(), .fps = 0, .stopRequested = stop}),
              kStatus);
    EXPECT_FALSE(window->focusLost());
    EXPECT_EQ(driver.steps, 3);
    EXPECT_EQ(driver.resumes, 1);
    EXPECT_GE(asked, 5) << "the loop waited while paused";
    EXPECT_LT(Time::unscaledTime(), 0.25) << "the pause is not game time";
}

TEST_F(DesktopLoopTest, AStopRequestOrAQuitEndsThePauseAtOnce) {
    struct Case {
        const char* name;
        bool stop;  // else: a quit request
    };
    for (const Case c : {Case{"stop", true}, Case{"quit", false}}) {
        SCOPED_TRACE(c.name);
        CountingDriver driver(engine, 2, [&c](int steps) {
            if (steps != 1) return;
            PushFocusEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            if (!c.stop) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
        EXPECT_EQ(RunDesktopLoop(
                      driver,
                      {.window = window.get(), .fps = 0, .stopRequested = [&c] { return c.stop; }}),
                  kStatus);
        EXPECT_EQ(driver.steps, 2);
        EXPECT_EQ(driver.resumes, 0) << "no pause";
        PushFocusEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        (void)window->PumpEvents();
    }
}

}  // namespace
}  // namespace skewer
