// Evaluating animators allocates nothing once their bones are bound. This program links the
// allocation counter, which replaces operator new.
#include <gtest/gtest.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "tests/platform/anim/anim_rig.h"

namespace skewer {
namespace {

TEST(AnimatorAllocationTest, FramesAfterWarmUpAllocateNothing) {
    Engine engine({.fixedFrameTime = 0.02f});
    AnimatorSystem system;
    auto controller = anim_test::MakeController();
    std::vector<Animator*> animators;
    for (int i = 0; i < 20; ++i) {
        anim_test::Character c = anim_test::MakeCharacter("npc");
        animators.push_back(&c.root->AddComponent<Animator>(controller));
    }
    animators[0]->SetEnabled(false);  // driven by hand, as a character getting up is
    system.OnMotion(0.02f);           // warm-up: bones are bound here
    animators[0]->Update(0);

    const uint64_t before = bench::AllocCount();
    for (int frame = 0; frame < 60; ++frame) {
        for (size_t i = 1; i < animators.size(); ++i)
            animators[i]->SetFloat("Speed", (frame / 10 + static_cast<int>(i)) % 2 ? 1.0f : 0.0f);
        animators[0]->Play("GetUp", 0, static_cast<float>(frame) / 60);
        animators[0]->Update(0.02f);
        system.OnMotion(0.02f);
        (void)animators[1]->GetCurrentStateName();
        (void)animators[1]->normalizedTime();
    }
    const uint64_t during = bench::AllocCount() - before;
    EXPECT_EQ(during, 0);
    // The counter is live in this program: an allocation shows up.
    const uint64_t probe = bench::AllocCount();
    auto* box = new int(7);
    EXPECT_EQ(bench::AllocCount(), probe + 1);
    delete box;
    EXPECT_EQ(animators[0]->GetCurrentStateName(), "GetUp");
}

}  // namespace
}  // namespace skewer
