// The seeded random source: same seed, same numbers; ranges hold their ends.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/random.h"

namespace skewer {
namespace {

TEST(RandomTest, SameSeedGivesTheSameSequenceAndOtherSeedsDiffer) {
    Rng a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.Next();
        EXPECT_EQ(x, b.Next());
        // One difference in 100 draws is enough, since two seeds may agree on a single number by
        // chance.
        differs |= x != c.Next();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, IntegerRangeExcludesItsTopAndReachesEveryValue) {
    Rng r(1);
    std::set<int> seen;
    // Five values are possible, -2 to 2, so 1000 draws leave practically no chance of missing one.
    for (int i = 0; i < 1000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.Range(4, 4), 4);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(r.Range(4, 1), 4);
}

TEST(RandomTest, FloatRangeStaysInsideBothEnds) {
    Rng r(3);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.Range(0.0f, 0.3f);
        ASSERT_GE(v, 0.0f);
        // The top is allowed here, unlike in the integer range.
        ASSERT_LE(v, 0.3f);
    }
}

}  // namespace
}  // namespace skewer
