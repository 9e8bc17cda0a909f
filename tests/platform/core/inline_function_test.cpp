// InlineFunction: callables kept in place without allocating, bigger ones on the heap, moves
// that hand the callable over exactly once, and the empty states std::function has.
#include "platform/core/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace skewer {
namespace {

TEST(InlineFunctionTest, SmallCapturesAreKeptInPlaceAndMakeMoveAndDropWithoutAllocating) {
    Engine engine;
    SceneObject& object = CreateObject("target");
    auto shared = std::make_shared<int>(0);
    Ref<SceneObject> ref = object;
    const Quat turn = EulerDegrees({0, 90, 0});
    float seen = 0;

    // The count is read only after the engine, the object and the shared record exist, since
    // making those may allocate. The inner block ends before the second reading, so dropping the
    // callables is measured along with making and moving them.
    const uint64_t before = bench::AllocCount();
    {
        // A Ref, a shared record and a quaternion: 40 bytes, more than std::function keeps.
        InlineFunction<void(float)> step = [ref, shared, turn, &seen](float t) {
            // A quarter turn about the y axis brings kForward onto x with length 1, so seen simply
            // equals t: 2 after the first call, 3 after the second.
            if (ref) seen = t * (turn * kForward).x;
            ++*shared;
        };
        InlineFunction<void(float)> moved = std::move(step);
        EXPECT_FALSE(step);
        ASSERT_TRUE(moved);
        moved(2);
        InlineFunction<void(float)> assigned;
        assigned = std::move(moved);
        assigned(3);
    }
    EXPECT_EQ(bench::AllocCount() - before, 0u);
    EXPECT_NEAR(seen, 3, 1e-5);
    EXPECT_EQ(*shared, 2);
    EXPECT_EQ(shared.use_count(), 1) << "every copy of the capture was dropped";
}

TEST(InlineFunctionTest, BigCapturesGoToTheHeapAndAreDroppedOnce) {
    auto shared = std::make_shared<int>(7);
    std::array<double, 16> big{};  // 128 bytes
    big[15] = 1.5;
    // The copied shared pointer acts as a drop counter: 2 while the capture lives, 1 once it is
    // gone. The call gives 1.5 * 2 + 7 = 10.
    InlineFunction<double(int)> f = [shared, big](int k) { return big[15] * k + *shared; };
    InlineFunction<double(int)> g = std::move(f);
    EXPECT_FALSE(f);
    EXPECT_DOUBLE_EQ(g(2), 10);
    EXPECT_EQ(shared.use_count(), 2);
    g = nullptr;
    EXPECT_FALSE(g);
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(InlineFunctionTest, EmptyLikeStdFunctionAndPassesArgumentsThrough) {
    void (*none)(int&) = nullptr;
    EXPECT_FALSE(InlineFunction<void(int&)>());
    EXPECT_FALSE(InlineFunction<void(int&)>(nullptr));
    EXPECT_FALSE(InlineFunction<void(int&)>(none));
    // An empty std::function is still an object that could be stored. Wrapped as it is, it would
    // test true here and throw when called.
    EXPECT_FALSE(InlineFunction<void(int&)>(std::function<void(int&)>()));

    InlineFunction<void(int&)> bump = [](int& v) { ++v; };
    InlineFunction<void(int&)> wrapped = std::function<void(int&)>([](int& v) { v *= 10; });
    int value = 1;
    bump(value);
    wrapped(value);
    // 1 becomes 2 in bump and 20 in wrapped; a callable given a copy would leave value behind.
    EXPECT_EQ(value, 20) << "arguments by reference reach the callable";

    auto counter = std::make_unique<int>(5);  // a move-only capture is fine
    // std::function would refuse this lambda, because it requires its callable to be copyable.
    InlineFunction<int()> owner = [c = std::move(counter)] { return *c; };
    EXPECT_EQ(owner(), 5);
}

}  // namespace
}  // namespace skewer
