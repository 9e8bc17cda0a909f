// The window loop in an offscreen window: the frame cap, a stop request, and a screenshot that
// was asked for and not written.
#include "platform/window/window_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/window/window.h"
#include "tests/platform/window/skip_without_gl.h"

#include <SDL2/SDL.h>

namespace skewer {
namespace {

using ::testing::ElementsAre;

class WindowLoopTest : public ::testing::Test {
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
    Engine engine{{.fixedFrameTime = 0.02f}};
    std::unique_ptr<Renderer> renderer;
};

TEST_F(WindowLoopTest, FramesAreCappedAtTheGivenRate) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunWindowLoop(engine, *window, *renderer, {.maxFrames = 5, .fps = 20}), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(195)) << "four waits of 50 ms between 5 frames";
}

TEST_F(WindowLoopTest, AStopRequestEndsTheLoopAfterThatFrame) {
    int asked = 0;
    EXPECT_EQ(RunWindowLoop(engine, *window, *renderer,
                            {.fps = 0, .stopRequested = [&asked] { return ++asked == 3; }}),
              0);
    EXPECT_EQ(Time::frameCount(), 3u);
}

// While another window has the focus the game is paused: the loop waits without frames, and
// the first frame after the focus comes back counts no real time.
TEST_F(WindowLoopTest, LosingTheFocusPausesTheGameUntilItComesBack) {
    Engine realTime;  // frames measure real time, so a pause would show as a long frame
    std::string error;
    std::unique_ptr<Renderer> drawing = MakeRenderer(window.get(), error);
    ASSERT_NE(drawing, nullptr) << error;
    realTime.AddService(*drawing);
    auto focus = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    };
    int asked = 0;
    uint64_t framesWhenLost = 0;
    auto stop = [&] {
        ++asked;
        if (asked == 2) {  // after one frame: another window takes the focus
            focus(SDL_WINDOWEVENT_FOCUS_LOST);
            framesWhenLost = Time::frameCount();
        }
        if (asked == 8) focus(SDL_WINDOWEVENT_FOCUS_GAINED);  // after about half a second
        return asked == 10;
    };
    EXPECT_EQ(RunWindowLoop(realTime, *window, *drawing, {.fps = 0, .stopRequested = stop}), 0);
    EXPECT_FALSE(window->focusLost());
    EXPECT_EQ(framesWhenLost, 1u);
    EXPECT_LT(Time::frameCount(), uint64_t(asked)) << "no frame ran while paused";
    EXPECT_LT(Time::unscaledTime(), 0.25) << "the pause is not game time";
    realTime.RemoveService(*drawing);
}

TEST_F(WindowLoopTest, AScreenshotNotWrittenFailsWithTheReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    const std::string neverDrawn = (std::filesystem::temp_directory_path() /
                                    ("skewer-never-drawn-" + std::to_string(::getpid()) + ".png"))
                                       .string();
    struct Case {
        int maxFrames;
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {0, neverDrawn, "Cannot write " + neverDrawn + ": no frame was drawn"},
        {1, "/dev/full", "Cannot write /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(RunWindowLoop(engine, *window, *renderer,
                                {.maxFrames = c.maxFrames, .screenshot = c.file, .fps = 0}),
                  1)
            << c.file;
        EXPECT_THAT(log.errors(), ElementsAre(c.error));
    }
    EXPECT_FALSE(std::filesystem::exists(neverDrawn));
}

}  // namespace
}  // namespace skewer
