// The arc of the thrown spear.
#include "combat/math_parabola.h"

#include <gtest/gtest.h>

namespace skewer {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// The bulge adds 4 * height * t * (1 - t) to the line. With height 2 that is 2 at t = 0.5, 1.5 at
// t = 0.25, and 4 * 2 * 1.5 * -0.5 = -6 at t = 1.5. The case that rises from y = 1 to y = 3 has
// its line at 2 halfway, so the arc is at 4.
TEST(MathParabolaTest, FollowsTheLineAndBulgesByTheHeightAtTheMiddle) {
    struct Case {
        Vec3 start, end;
        float t;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 0.5f, {5, 2, 0}},
        {{0, 0, 0}, {10, 0, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, 1, {10, 0, 0}},
        {{0, 1, 0}, {0, 3, 8}, 0.5f, {0, 4, 4}},
        {{0, 0, 0}, {0, 0, 8}, 0.25f, {0, 1.5f, 2}},
        // Outside 0..1 the line stops at its ends while the bulge goes on below it.
        {{0, 0, 0}, {10, 0, 0}, 1.5f, {10, -6, 0}},
        {{0, 0, 0}, {10, 0, 0}, -0.5f, {0, -6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(MathParabola::Parabola(c.start, c.end, 2, c.t), c.expected);
    }
}

TEST(MathParabolaTest, TwoDimensionalAndSidewaysArcs) {
    const Vec2 flat = MathParabola::Parabola(Vec2(0, 1), Vec2(10, 3), 2, 0.5f);
    EXPECT_NEAR(flat.x, 5, 1e-5f);
    EXPECT_NEAR(flat.y, 4, 1e-5f);
    // Here the bulge goes into x: the midpoint is (2, 5, 2), and 2 more on x gives 4.
    ExpectNear(MathParabola::ParabolaX({1, 0, 0}, {3, 10, 4}, 2, 0.5f), {4, 5, 2});
    ExpectNear(MathParabola::ParabolaX({1, 0, 0}, {3, 10, 4}, 2, 1), {3, 10, 4});
}

}  // namespace
}  // namespace skewer
