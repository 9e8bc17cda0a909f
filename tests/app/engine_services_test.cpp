// Every engine service of a run follows the current-service rule: two instances destroyed in
// the order they were made (the older first) leave the newer current, then none; never the
// freed one.
#include "app/engine_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <utility>

#include "platform/audio/audio_backend.h"
#include "platform/render/null_render_backend.h"

namespace skewer {
namespace {

// Makes one instance of a service; says which instance is current (null: none).
struct ServiceCase {
    const char* name;
    std::function<std::shared_ptr<void>()> make;
    std::function<const void*()> current;
};

template <class S, class... Args>
std::function<std::shared_ptr<void>()> Maker(Args... args) {
    return [=] { return std::static_pointer_cast<void>(std::make_shared<S>(args...)); };
}

TEST(EngineServicesTest, EachServiceDestroyedOutOfOrderLeavesTheNewestAliveCurrent) {
    const ServiceCase cases[] = {
        {"engine", Maker<Engine>(),
         [] { return Engine::HasCurrent() ? &Engine::Current() : nullptr; }},
        {"tweens", Maker<Tweener>(),
         [] { return Tweener::HasCurrent() ? &Tweener::Current() : nullptr; }},
        {"input",
         [] {
             return std::static_pointer_cast<void>(
                 std::make_shared<Input>(std::make_unique<ScriptedPointer>()));
         },
         [] { return Input::Current(); }},
        {"sound",
         [] {
             return std::static_pointer_cast<void>(
                 std::make_shared<AudioSystem>(MakeAudioBackend(false)));
         },
         [] { return AudioSystem::HasCurrent() ? &AudioSystem::Current() : nullptr; }},
        {"particles", Maker<ParticleWorld>(), [] { return ParticleWorld::Current(); }},
        {"user interface", Maker<UiSystem>(), [] { return UiSystem::Current(); }},
        {"animators", Maker<AnimatorSystem>(), [] { return AnimatorSystem::Current(); }},
        {"drawing",
         [] {
             return std::static_pointer_cast<void>(
                 std::make_shared<Renderer>(MakeNullRenderBackend()));
         },
         [] { return Renderer::Current(); }},
        {"physics", Maker<PhysicsWorld>(), [] { return PhysicsWorld::Current(); }},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<void> a = c.make();
        std::shared_ptr<void> b = c.make();
        EXPECT_EQ(c.current(), b.get());
        a.reset();
        EXPECT_EQ(c.current(), b.get());
        b.reset();
        EXPECT_EQ(c.current(), nullptr);
    }
}

TEST(EngineServicesTest, EachServiceHasItsPlaceInTheFrame) {
    // The order within every step of the frame: the pointer is read, then routed to the
    // interface; physics blends its poses before outside callbacks run; tweens may start sounds
    // that play this frame; particles follow the bones the animators posed.
    EngineServices services(ServiceOptions{}, nullptr);
    ASSERT_TRUE(services.ok());
    const std::pair<const FrameService*, ServicePlace> expected[] = {
        {&services.input, ServicePlace::kInput},
        {&services.ui, ServicePlace::kUserInterface},
        {&services.physics, ServicePlace::kPhysics},
        {&services.social, ServicePlace::kOutside},
        {&services.tweens, ServicePlace::kTweens},
        {&services.audio, ServicePlace::kSound},
        {&services.animators, ServicePlace::kAnimators},
        {&services.particles, ServicePlace::kParticles},
        {services.renderer.get(), ServicePlace::kDrawing},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].first->place(), expected[i].second);
        if (i > 0) {
            EXPECT_LT(expected[i - 1].second, expected[i].second);
        }
    }
}

TEST(EngineServicesTest, TwoRunsServicesTornDownOutOfOrderLeaveTheEngineWithNoDeadService) {
    Engine engine({.fixedFrameTime = 1 / 60.0f});
    auto first = std::make_unique<EngineServices>(ServiceOptions{}, nullptr);
    auto second = std::make_unique<EngineServices>(ServiceOptions{}, nullptr);
    ASSERT_TRUE(first->ok() && second->ok());
    first->Register(engine);
    second->Register(engine);
    engine.Frame();
    first.reset();  // the older set goes first; its services leave the engine
    EXPECT_EQ(PhysicsWorld::Current(), &second->physics);
    EXPECT_EQ(&Tweener::Current(), &second->tweens);
    engine.Frame();
    second.reset();
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    EXPECT_FALSE(Tweener::HasCurrent());
    engine.Frame();  // no service left to call
}

}  // namespace
}  // namespace skewer
