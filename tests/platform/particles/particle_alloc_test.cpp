// Playing, stopping and clearing a pooled effect allocates nothing once it has played once.
// This program links the allocation counter, which replaces operator new.
#include <gtest/gtest.h>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/particles/particle_world.h"

namespace skewer {
namespace {

TEST(ParticleAllocationTest, ReplayingAnEffectWithChildSystemsAllocatesNothing) {
    ParticleWorld world;
    Engine engine({.seed = 2, .fixedFrameTime = 0.02f});
    engine.AddService(world);
    auto burst = [](SceneObject& o) -> ParticleSystem& {
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.main.loop = false;
        ps.main.playOnAwake = false;
        ps.main.maxParticles = 32;
        ps.emission.rateOverTime = 0;
        ps.emission.bursts = {{.time = 0.04f, .count = 6}, {.time = 0, .count = 10}};
        return ps;
    };
    SceneObject& root = CreateObject("fx");
    ParticleSystem& fx = burst(root);
    SceneObject& drops = CreateObject("drops", &root);
    ParticleSystem& dropsFx = burst(drops);
    burst(CreateObject("mist", &drops));
    CreateObject("empty", &root);
    fx.Play();  // warm-up: particle storage is reserved at the first play
    engine.RunFrames(3);

    const uint64_t before = bench::AllocCount();
    for (int i = 0; i < 20; ++i) {
        fx.Play();
        engine.RunFrames(3);
        fx.Stop(/*withChildren=*/true, /*clear=*/true);
        fx.Clear();
    }
    EXPECT_EQ(bench::AllocCount() - before, 0u);
    fx.Play();
    engine.Frame();
    EXPECT_EQ(dropsFx.particleCount(), 10) << "the children still play with their parent";
}

}  // namespace
}  // namespace skewer
