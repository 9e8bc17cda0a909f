// Reloading the game scene, as the next-level and retry buttons do.
//   BM_SceneReload: the shipped game headless, on the busiest level (see level_frame_bench.cpp);
//                   each iteration asks LevelManager.LoadCurrentLevel and runs frames until
//                   newLevelLoaded fires. The time is the wall time from the call to the
//                   callback: the frames in between, the old scene's teardown and the build of
//                   the new one (with the level object of the level played, and no other).
//                   Counters: allocs_per_reload (heap allocations in that span),
//                   frames_per_reload (frames it spans).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_counter.h"
#include "bench/headless_game.h"
#include "level_flow/level_manager.h"

namespace skewer {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxReloadFrames = 60;  // a reload spans a few frames; more is a fault

void BM_SceneReload(benchmark::State& state) {
    bench::BusiestLevelGame game(/*autoplay=*/false);
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    Engine& engine = game.engine;
    if (!bench::Replay(engine)) {  // one reload first, so that what grows once has grown
        state.SkipWithError("the level never started");
        return;
    }

    LevelManager& levels = *LevelManager::Instance;  // survives every reload
    bool loaded = false;
    Clock::time_point end;
    uint64_t allocsAtEnd = 0;
    const CallbackToken token = levels.newLevelLoaded.Add([&] {
        end = Clock::now();
        allocsAtEnd = bench::AllocCount();
        loaded = true;
    });
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        loaded = false;
        const uint64_t allocsAtStart = bench::AllocCount();
        const Clock::time_point start = Clock::now();
        levels.LoadCurrentLevel(LoadSceneMode::Single);
        for (int i = 0; i < kMaxReloadFrames && !loaded; ++i) {
            engine.Frame();
            ++frames;
        }
        if (!loaded) {
            state.SkipWithError("newLevelLoaded never came");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        allocs += allocsAtEnd - allocsAtStart;
    }
    levels.newLevelLoaded.Remove(token);
    const auto reloads = static_cast<double>(state.iterations());
    state.counters["allocs_per_reload"] = static_cast<double>(allocs) / reloads;
    state.counters["frames_per_reload"] = static_cast<double>(frames) / reloads;
}
BENCHMARK(BM_SceneReload)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skewer
