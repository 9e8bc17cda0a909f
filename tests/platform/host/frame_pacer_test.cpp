// The frame pacer: frames start one period apart, and a slow frame is not made up for with a
// burst of fast ones.
#include "platform/host/desktop/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace skewer {
namespace {

using std::chrono::milliseconds;

TEST(FramePacerTest, FramesStartOnePeriodApartWithoutCatchingUp) {
    struct Case {
        const char* name;
        double fps;
        std::vector<int> frameEnds;  // ms, when each frame has been drawn
        std::vector<int> waits;      // ms, expected wait after each
    };
    const Case cases[] = {
        {"quick frames wait out the rest of the period", 50, {5, 30, 46}, {20, 15, 19}},
        {"a slow frame starts the next at once, then pacing resumes", 50, {5, 60, 62}, {20, 0, 18}},
        {"no cap", 0, {5, 6, 7}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.fps);
        const FramePacer::Clock::time_point t0{};
        for (size_t i = 0; i < c.frameEnds.size(); ++i) {
            const auto wait = pacer.NextWait(t0 + milliseconds(c.frameEnds[i]));
            EXPECT_EQ(std::chrono::duration_cast<milliseconds>(wait).count(), c.waits[i]) << i;
        }
    }
}

}  // namespace
}  // namespace skewer
