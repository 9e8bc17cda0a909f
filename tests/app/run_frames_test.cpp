// The frames of a run: how many it plays (--max-frames, else until the window closes, else the
// headless default, also for a windowed run that found no display); a stop that ends a headless
// run before the next frame and a window's run after it; and the screenshot of a window's last
// frame, or the reason it was not written.
#include "app/run_frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host/sdl/window.h"
#include "tests/platform/host/skip_without_gl.h"
#include "tests/support/temp_file.h"

namespace skewer::app {
namespace {

using ::testing::ElementsAre;

// Checks how the number of frames is chosen, then drives FrameSteps until Step returns false and
// takes the exit status from Finish. The headless tests pass a null window, while the fixture
// opens an offscreen one and registers its services with the engine. Stops are triggered by the
// engine's frame count, which the tests also read to see how many frames were played.
TEST(FramesToPlayTest, MaxFramesElseTheWindowElseTheHeadlessDefault) {
    struct Case {
        const char* name;
        bool askedHeadless;
        // Differs from askedHeadless when a window was asked for but no display was found; the
        // headless default then applies, so that the run still ends.
        bool runsHeadless;
        // -1 stands for no limit, while 0 is a real limit that plays nothing.
        int maxFrames;
        int frames;
    };
    const Case cases[] = {
        {"window", false, false, -1, -1},
        {"headless", true, true, -1, kHeadlessFrames},
        {"window without a display", false, true, -1, kHeadlessFrames},
        {"headless, limited", true, true, 5, 5},
        {"window, limited", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        Options options;
        options.headless = c.askedHeadless;
        options.maxFrames = c.maxFrames;
        RunMode mode;
        mode.headless = c.runsHeadless;
        EXPECT_EQ(FramesToPlay(options, mode), c.frames) << c.name;
    }
}

// Steps `steps` until it says no more; returns the frames the engine ran.
uint64_t StepAll(FrameSteps& steps) {
    // Step plays the frame as part of the condition, so the body has nothing to do.
    while (steps.Step(FrameView::kShown)) {
    }
    // This is the engine's total, not the count of this call, so it equals the frames stepped here
    // just when the engine had played none before.
    return Time::frameCount();
}

TEST(FrameStepsHeadlessTest, PlaysThePlanOrStopsBeforeTheNextFrame) {
    EngineServices services({}, nullptr);
    {
        Engine engine({.fixedFrameTime = 0.02f});
        FrameSteps planned(engine, services, nullptr, {.frames = 3});
        EXPECT_EQ(StepAll(planned), 3u);
        EXPECT_EQ(planned.Finish(), 0);
    }
    {
        // A new engine starts its count at 0 again, which the check below relies on after the
        // three frames played above.
        Engine engine({.fixedFrameTime = 0.02f});
        FrameSteps none(engine, services, nullptr, {.frames = 0});
        EXPECT_FALSE(none.Step(FrameView::kShown));
        EXPECT_EQ(Time::frameCount(), 0u);
    }
    {
        Engine engine({.fixedFrameTime = 0.02f});
        FrameSteps stopped(engine, services, nullptr,
                           {.stopRequested = [] { return Time::frameCount() == 2; }});
        // The count reaches 2 after the second frame, and the next Step sees the stop before it
        // plays a third.
        EXPECT_EQ(StepAll(stopped), 2u) << "no frame after the stop";
    }
}

class FrameStepsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        window = Window::Open({.title = "frames test", .offscreen = true, .vsync = false}, error);
        if (!window) {
            // A machine without OpenGL skips these tests instead of failing them.
            SKEWER_SKIP_WITHOUT_GL("No offscreen OpenGL window here: " << error);
        }
        services = std::make_unique<EngineServices>(ServiceOptions{}, window.get());
        ASSERT_TRUE(services->ok()) << services->error();
        services->Register(engine);
    }

    std::unique_ptr<Window> window;  // before the services: their GL objects go first
    std::unique_ptr<EngineServices> services;
    // Declared last, so it is destroyed before the services registered with it.
    Engine engine{{.fixedFrameTime = 0.02f}};
};

TEST_F(FrameStepsWindowTest, TheFrameInWhichAStopIsAskedForIsTheLastOne) {
    FrameSteps steps(engine, *services, window.get(),
                     {.stopRequested = [] { return Time::frameCount() == 2; }});
    // The same stop as in the headless test, but the third frame is still played, so the total is
    // 3 and not 2.
    EXPECT_EQ(StepAll(steps), 3u);
    EXPECT_EQ(steps.Finish(), 0);
}

TEST_F(FrameStepsWindowTest, FramesAskedForUnseenAreNotDrawnButTheLastIs) {
    // The added quad makes a drawn frame count 1 draw call, so the 0 of a frame that was not drawn
    // can be told from it.
    services->renderer->beforeDraw.Add([&] {
        services->renderer->screen().AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    });
    struct Case {
        const char* name;
        FramePlan plan;
        std::vector<int> drawCalls;  // after each Step, all asked for unseen
    };
    // The plan below reads this through a reference, so the loop can set it anew after the table
    // is built.
    uint64_t stopAt = 0;  // the frame count at which a stop is asked for
    const Case cases[] = {
        {"the plan's last frame", {.frames = 3}, {0, 0, 1}},
        {"the frame of a stop",
         {.stopRequested = [&] { return Time::frameCount() == stopAt; }},
         {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one engine, so the stop is set relative to its count. After the 3 frames
        // of the first case it is 4: the next Step brings the count to 4, and the one after that
        // sees the stop and draws the last frame.
        stopAt = Time::frameCount() + 1;
        FrameSteps steps(engine, *services, window.get(), c.plan);
        std::vector<int> drawCalls;
        bool more = true;
        while (more) {
            more = steps.Step(FrameView::kUnseen);
            // Read after the Step that returns false as well, since that one plays the last frame,
            // the one expected to be drawn.
            drawCalls.push_back(services->renderer->drawCalls());
        }
        EXPECT_EQ(drawCalls, c.drawCalls);
    }
}

TEST_F(FrameStepsWindowTest, TheLastFrameIsWrittenAsTheScreenshot) {
    const test::TempFile shot("frame_steps", ".png");
    FrameSteps steps(engine, *services, window.get(), {.frames = 3, .screenshot = shot.path()});
    EXPECT_EQ(StepAll(steps), 3u);
    EXPECT_EQ(steps.Finish(), 0);
    int w = 0, h = 0, n = 0;
    // Asks for 4 channels whatever the file holds; the width and height are those of the file.
    unsigned char* px = stbi_load(shot.path().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, window->width());
    EXPECT_EQ(h, window->height());
    stbi_image_free(px);
}

TEST_F(FrameStepsWindowTest, AScreenshotNotWrittenFailsWithTheReason) {
    // On Linux, writing to this device fails as if the disk were full, which gives a write error
    // without filling one.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    // The process id keeps test runs at the same time apart, so a file found under this name at
    // the end would come from this run.
    const std::string neverDrawn = (std::filesystem::temp_directory_path() /
                                    ("skewer-never-drawn-" + std::to_string(::getpid()) + ".png"))
                                       .string();
    struct Case {
        int frames;
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {0, neverDrawn, "Cannot write " + neverDrawn + ": no frame was drawn"},
        {1, "/dev/full", "Cannot write /dev/full: No space left on device"},
        {1, "/nonexistent-folder/x.png",
         "Cannot write /nonexistent-folder/x.png: No such file or directory"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the check below sees that case's single error and none
        // from earlier ones.
        LogCapture log;
        FrameSteps steps(engine, *services, window.get(),
                         {.frames = c.frames, .screenshot = c.file});
        StepAll(steps);
        EXPECT_EQ(steps.Finish(), 1) << c.file;
        EXPECT_THAT(log.errors(), ElementsAre(c.error));
    }
    // With no frame drawn there must be no file either, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(neverDrawn));
}

}  // namespace
}  // namespace skewer::app
