// Pointer events collected between frames become one state per frame.
#include <gtest/gtest.h>

#include "platform/input/pointer_tracker.h"

namespace skewer {
namespace {

TEST(PointerTrackerTest, EdgesLastOneReadAndAQuickTapGivesBoth) {
    PointerTracker t;
    EXPECT_FALSE(t.Read().held);

    t.Press({10, 20});
    t.Move({15, 25});
    PointerState s = t.Read();
    EXPECT_TRUE(s.down);
    EXPECT_TRUE(s.held);
    EXPECT_FALSE(s.up);
    EXPECT_EQ(s.position, Vec2(15, 25));

    s = t.Read();
    EXPECT_FALSE(s.down);
    EXPECT_TRUE(s.held);

    t.Release({30, 40});
    s = t.Read();
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    EXPECT_EQ(s.position, Vec2(30, 40));
    EXPECT_FALSE(t.Read().up);

    t.Press({1, 1});
    t.Release({2, 2});
    s = t.Read();
    EXPECT_TRUE(s.down);
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
}

TEST(PointerTrackerTest, RepeatedPressOrReleaseIsOneEdge) {
    PointerTracker t;
    t.Release({0, 0});  // not down: no edge
    EXPECT_FALSE(t.Read().up);
    t.Press({0, 0});
    t.Read();
    t.Press({5, 5});  // already down
    const PointerState s = t.Read();
    EXPECT_FALSE(s.down);
    EXPECT_EQ(s.position, Vec2(5, 5));
}

// Both edges in one frame keep their order: the last edge decides where the finger ends.
TEST(PointerTrackerTest, EdgesWithinOneFrameKeepTheirOrder) {
    struct Case {
        const char* sequence;  // P: press, R: release, starting with the finger up or down
        bool startHeld;
        bool down, up, held, downLast;
    };
    const Case cases[] = {
        {"PR", false, true, true, false, false},  // a click shorter than a frame
        {"RP", true, true, true, true, true},     // let go and pressed again
        {"PRP", false, true, true, true, true},   // the second press ends it down
        {"RPR", true, true, true, false, false},  // ends up
        {"P", false, true, false, true, false},   // one edge only: downLast stays false
    };
    for (const Case& c : cases) {
        PointerTracker t;
        if (c.startHeld) {
            t.Press({0, 0});
            t.Read();
        }
        for (const char* e = c.sequence; *e; ++e) {
            if (*e == 'P') t.Press({1, 1});
            if (*e == 'R') t.Release({1, 1});
        }
        const PointerState s = t.Read();
        EXPECT_EQ(s.down, c.down) << c.sequence;
        EXPECT_EQ(s.up, c.up) << c.sequence;
        EXPECT_EQ(s.held, c.held) << c.sequence;
        EXPECT_EQ(s.downLast, c.downLast) << c.sequence;
        EXPECT_FALSE(t.Read().downLast) << c.sequence << ": the order lasts one frame";
    }
}

}  // namespace
}  // namespace skewer
