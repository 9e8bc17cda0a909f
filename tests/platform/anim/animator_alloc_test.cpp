// Evaluating animators allocates nothing once their bones are bound. This program's operator
// new is replaced by a counting one (all of its plain and nothrow forms, so that every pair of
// new and delete stays matched).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "tests/platform/anim/anim_rig.h"

namespace {
long allocations = 0;

void* Allocate(std::size_t size) {
    ++allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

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
    system.Animate(0.02f);            // warm-up: bones are bound here
    animators[0]->Update(0);

    const long before = allocations;
    for (int frame = 0; frame < 60; ++frame) {
        for (size_t i = 1; i < animators.size(); ++i)
            animators[i]->SetFloat("Speed", (frame / 10 + static_cast<int>(i)) % 2 ? 1.0f : 0.0f);
        animators[0]->Play("GetUp", 0, static_cast<float>(frame) / 60);
        animators[0]->Update(0.02f);
        system.Animate(0.02f);
        (void)animators[1]->GetCurrentStateName();
        (void)animators[1]->normalizedTime();
    }
    const long during = allocations - before;
    EXPECT_EQ(during, 0);
    EXPECT_EQ(animators[0]->GetCurrentStateName(), "GetUp");
}

}  // namespace
}  // namespace skewer
