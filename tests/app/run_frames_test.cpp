// How many frames a run plays: --max-frames, else until the window closes, else the headless
// default, also for a windowed run that found no display.
#include "app/run_frames.h"

#include <gtest/gtest.h>

namespace skewer::app {
namespace {

TEST(FramesToPlayTest, MaxFramesElseTheWindowElseTheHeadlessDefault) {
    struct Case {
        const char* name;
        bool askedHeadless;
        bool runsHeadless;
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

}  // namespace
}  // namespace skewer::app
