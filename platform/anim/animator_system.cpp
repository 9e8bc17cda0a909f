#include "platform/anim/animator_system.h"

#include <algorithm>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace skewer {
namespace {

// Every live animator of the process, sorted by creation order. An animator's update runs no
// game code, so the list never changes while it is walked. Raw pointers kept across frames (an
// exception to the Ref rule, as the engine's walk lists are): an animator leaves the list when it
// stops being live, and its destructor makes sure.
std::vector<Animator*>& LiveAnimators() {
    static std::vector<Animator*> list;
    return list;
}

}  // namespace

AnimatorSystem::AnimatorSystem() : FrameService(ServicePlace::kAnimators) {}
AnimatorSystem::~AnimatorSystem() = default;

AnimatorSystem* AnimatorSystem::Current() {
    return CurrentService<AnimatorSystem>::Get();
}

void AnimatorSystem::OnMotion(float deltaTime) {
    // The engine running the frame is the current one; other engines' animators wait for theirs.
    if (!Engine::HasCurrent()) return;
    const Engine* engine = &Engine::Current();
    for (Animator* a : LiveAnimators())
        if (&a->object().engine() == engine) a->Update(deltaTime);
}

void AnimatorSystem::Join(Animator& animator) {
    auto& list = LiveAnimators();
    const auto at =
        std::upper_bound(list.begin(), list.end(), animator.createOrder_,
                         [](uint64_t order, const Animator* a) { return order < a->createOrder_; });
    list.insert(at, &animator);
}

void AnimatorSystem::Leave(Animator& animator) {
    std::erase(LiveAnimators(), &animator);
}

}  // namespace skewer
