// The catch-up of a deterministic run: each refresh plays the frames that fell due since the
// last, all unseen but the drawn last one, within its budget, and never races after a stall.
#include "platform/host/catch_up.h"

#include <gtest/gtest.h>

#include <vector>

namespace skewer {
namespace {

struct Refresh {
    double startMs;  // when the host's frame callback runs
    double frameMs;  // real time each frame the callback plays takes
};

// Plays the refreshes as a host does; returns the frames each played (the last one drawn).
std::vector<int> Play(CatchUp& catchUp, const std::vector<Refresh>& refreshes) {
    std::vector<int> played;
    for (const Refresh& r : refreshes) {
        double now = r.startMs;
        catchUp.Begin(now);
        int frames = 0;
        for (;;) {
            const FrameView view = catchUp.Next(now);
            now += r.frameMs;
            catchUp.Played();
            ++frames;
            if (view == FrameView::kShown) break;
        }
        played.push_back(frames);
    }
    return played;
}

// Refreshes `count` times, every `everyMs` from `fromMs`, each frame taking `frameMs`.
std::vector<Refresh> Every(double fromMs, double everyMs, int count, double frameMs) {
    std::vector<Refresh> r;
    for (int i = 0; i < count; ++i) r.push_back({fromMs + i * everyMs, frameMs});
    return r;
}

TEST(CatchUpTest, PlaysTheFramesDueSinceTheLastRefreshDrawingTheLast) {
    struct Case {
        const char* name;
        std::vector<Refresh> refreshes;
        std::vector<int> played;  // frames each refresh plays
    };
    const Case cases[] = {
        // A refresh each frame time: one frame each, drawn, as with no catch-up at all.
        {"a display that keeps up", Every(0, 10, 4, 1), {1, 1, 1, 1}},
        // Three frame times between refreshes: three frames each, two of them unseen.
        {"a page that draws slowly", Every(0, 30, 4, 1), {1, 3, 3, 3}},
        // Half a frame time between refreshes: a frame each all the same, and the game time
        // it runs ahead is not owed back when the page slows down.
        {"a display faster than the frames",
         {{0, 1}, {5, 1}, {10, 1}, {15, 1}, {45, 1}},
         {1, 1, 1, 1, 3}},
        // Frames of 5 ms in a budget of 12: unseen ones start at 0, 5 and 10, then the drawn.
        {"frames slower than the budget allows", Every(0, 100, 2, 5), {1, 4}},
        // A stall of a second and a half: only the last second is caught up (100 frames).
        {"a stall", {{0, 0.05}, {1500, 0.05}, {1510, 0.05}}, {1, 101, 1}},
        // Catching up takes several refreshes when the frames do not all fit in one budget:
        // 12 unseen frames of 1 ms each.
        {"a long catch-up", {{0, 1}, {1000, 1}, {1001, 1}, {1002, 1}}, {1, 13, 13, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatchUp catchUp({.frameMs = 10, .budgetMs = 12, .maxBehindMs = 1000});
        EXPECT_EQ(Play(catchUp, c.refreshes), c.played);
    }
}

TEST(CatchUpTest, KeepsToRealTimeWhateverTheRefreshes) {
    // Refreshes 37 ms apart, the last at 3663 ms, with frames of 10 ms: the frames due from 0
    // to 3660 ms are played, 367 of them.
    CatchUp catchUp({.frameMs = 10, .budgetMs = 12, .maxBehindMs = 1000});
    int total = 0;
    for (const int n : Play(catchUp, Every(0, 37, 100, 0.1))) total += n;
    EXPECT_EQ(total, 367);
}

TEST(CatchUpTest, ARestartForgetsTheTimeAway) {
    CatchUp catchUp({.frameMs = 10, .budgetMs = 12, .maxBehindMs = 1000});
    EXPECT_EQ(Play(catchUp, {{0, 1}, {10, 1}}), (std::vector<int>{1, 1}));
    catchUp.Restart();  // hidden from 10 ms to 500 ms
    EXPECT_EQ(Play(catchUp, {{500, 1}, {530, 1}}), (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace skewer
