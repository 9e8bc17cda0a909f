// Starting tweens allocates nothing while the service has room for them, also when they are
// started during an update (from a step or a completion). This program links the allocation
// counter, which replaces operator new.
#include <gtest/gtest.h>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/tween/tweener.h"
#include "tests/support/tween_engine.h"

namespace skewer {
namespace {

class TweenAllocationTest : public test::TweenEngine {};

TEST_F(TweenAllocationTest, TweensUpToTheReservedCountStartWithoutAllocating) {
    constexpr int kHalf = static_cast<int>(Tweener::kReservedTweens / 2);
    int stepped = 0, completed = 0;
    engine.RunFrames(1);  // warm-up: the engine sets out its services at its first frame

    const uint64_t before = bench::AllocCount();
    // Half started from code; each of them, when it ends, starts one more during the update.
    for (int i = 0; i < kHalf; ++i)
        Tweener::Value(nullptr, 0.0f, 1.0f, 0.15f, [&stepped](float) {
            ++stepped;
        }).SetOnComplete([&completed] {
            ++completed;
            Tweener::Value(nullptr, 0.0f, 1.0f, 10.0f, {});
        });
    for (int i = 0; i < kHalf; ++i) Tweener::Value(nullptr, 0.0f, 1.0f, 10.0f, {});
    engine.RunFrames(3);
    EXPECT_EQ(bench::AllocCount() - before, 0u);
    EXPECT_EQ(completed, kHalf);
    EXPECT_EQ(tweens.count(), Tweener::kReservedTweens);
    EXPECT_GT(stepped, 0);

    // The counter is live in this program: an allocation shows up.
    const uint64_t probe = bench::AllocCount();
    auto* box = new int(7);
    EXPECT_EQ(bench::AllocCount(), probe + 1);
    delete box;
}

}  // namespace
}  // namespace skewer
