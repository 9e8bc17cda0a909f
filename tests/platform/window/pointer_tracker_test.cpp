// Pointer events collected between frames become one state per frame.
#include <gtest/gtest.h>

#include "platform/window/pointer_tracker.h"

namespace skewer {
namespace {

// Read() hands out the edges and clears them, while held lasts until a release. Moves between two
// reads leave just the latest position.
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

    // Both events fall between two reads: held is already false, so only the two edges tell that a
    // tap took place.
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
    // A repeated press gives no second edge, but its position still counts.
    t.Press({5, 5});  // already down
    const PointerState s = t.Read();
    EXPECT_FALSE(s.down);
    EXPECT_EQ(s.position, Vec2(5, 5));
}

}  // namespace
}  // namespace skewer
