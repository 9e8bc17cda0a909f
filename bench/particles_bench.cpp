// Pooled particle effects, the way the spear uses them on every skewer.
//   BM_SpawnBloodSplat: each iteration asks the shipped "ParticlesManager" for "BloodSplat" at a
//                       body's hip, turns the effect to look along an axis, and runs one frame
//                       in which all eight pooled instances simulate. Counters
//                       allocs_per_spawn (heap allocations of the spawn and turn; target 0) and
//                       allocs_per_frame (of the frame that follows; target 0).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/alloc_counter.h"
#include "combat/particles_manager.h"
#include "content/effect_templates.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_world.h"

namespace skewer {
namespace {

void BM_SpawnBloodSplat(benchmark::State& state) {
    ParticleWorld particles;
    Engine engine({.seed = 5, .fixedFrameTime = 1.0f / 60});
    engine.AddService(particles);
    content::RegisterEffectTemplates();
    ParticlesManager* manager = ParticlesManager::Instance();
    // Warm-up: every instance plays once, so each reserves its particle storage.
    for (int i = 0; i < 16; ++i) {
        (void)manager->SpawnParticle("BloodSplat", Vec3(0, 1, 0), false);
        engine.Frame();
    }
    uint64_t spawnAllocs = 0, frameAllocs = 0;
    int64_t spawns = 0;
    for (auto _ : state) {
        const float a = static_cast<float>(spawns) * 0.7f;
        const Vec3 hip(std::sin(a) * 3, 1, static_cast<float>(spawns % 50));
        const uint64_t before = bench::AllocCount();
        ParticleSystem* fx = manager->SpawnParticle("BloodSplat", hip, false);
        if (fx) fx->transform().SetRotation(LookRotation(Vec3(std::cos(a), 0, std::sin(a))));
        const uint64_t spawned = bench::AllocCount();
        engine.Frame();
        frameAllocs += bench::AllocCount() - spawned;
        spawnAllocs += spawned - before;
        ++spawns;
        benchmark::DoNotOptimize(fx);
    }
    state.counters["allocs_per_spawn"] =
        static_cast<double>(spawnAllocs) / static_cast<double>(spawns);
    state.counters["allocs_per_frame"] =
        static_cast<double>(frameAllocs) / static_cast<double>(spawns);
}
BENCHMARK(BM_SpawnBloodSplat)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skewer
