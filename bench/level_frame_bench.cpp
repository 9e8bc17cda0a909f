// The game's frame on its busiest level.
//   BM_LevelFrame: the busiest shipped level (the most NPCs: 14-grand-finale.json today, 16
//                  enemies of which 5 big ones turn into groups of 4) played headless by the
//                  built-in player at 1/60 s frames, again and again; each replay's reload is
//                  left out of the timing (BM_SceneReload measures it). One iteration is one
//                  frame. Counters:
//                    allocs_per_frame  heap allocations per frame over the frames without a
//                                      capture, strike, throw or anything else entering the
//                                      world (see CombatWatch; target 0), after one whole
//                                      play of the level to warm up;
//                    allocs_per_event  the same over the frames with one, for comparison;
//                    event_frames      share of the frames that had one;
//                    sim_speed         seconds of game time played per second of wall time
//                                      (1/60 s per frame; target at least 200);
//                    plays             levels played to their end while measuring.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/alloc_counter.h"
#include "bench/headless_game.h"

namespace skewer {
namespace {

void BM_LevelFrame(benchmark::State& state) {
    bench::BusiestLevelGame game(/*autoplay=*/true);
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    Engine& engine = game.engine;
    EngineServices& services = game.services;
    // Warm-up: one whole play, so that what grows once per run has grown.
    {
        bench::CombatWatch warm(engine, services.physics, services.particles);
        bench::RunUntil(engine, [&] { return warm.levelOver(); });
    }
    if (!bench::Replay(engine)) {
        state.SkipWithError("the replay never started");
        return;
    }

    auto watch = std::make_unique<bench::CombatWatch>(engine, services.physics, services.particles);
    int64_t frames = 0, eventFrames = 0, plays = 0;
    uint64_t steadyAllocs = 0, eventAllocs = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < std::max(1, bench::FixedFrames()); ++frame) {
            if (watch->levelOver()) {
                state.PauseTiming();
                ++plays;
                watch.reset();
                if (!bench::Replay(engine)) {
                    state.SkipWithError("the replay never started");
                    return;
                }
                watch = std::make_unique<bench::CombatWatch>(engine, services.physics,
                                                             services.particles);
                state.ResumeTiming();
            }
            const uint64_t before = bench::AllocCount();
            bench::TimedFrame(engine);
            const uint64_t allocs = bench::AllocCount() - before;
            ++frames;
            if (watch->Check()) {
                ++eventFrames;
                eventAllocs += allocs;
            } else {
                steadyAllocs += allocs;
            }
        }
        if (bench::EndFixedFrames(state)) return;
    }
    const int64_t steadyFrames = frames - eventFrames;
    state.counters["allocs_per_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0;
    state.counters["allocs_per_event"] =
        eventFrames ? static_cast<double>(eventAllocs) / static_cast<double>(eventFrames) : 0;
    state.counters["event_frames"] =
        frames ? static_cast<double>(eventFrames) / static_cast<double>(frames) : 0;
    state.counters["sim_speed"] = benchmark::Counter(
        static_cast<double>(frames) * bench::kFrameSeconds, benchmark::Counter::kIsRate);
    state.counters["plays"] = static_cast<double>(plays);
}
// Long enough for several whole plays, so that every stretch of the level weighs as it does in
// play.
BENCHMARK(BM_LevelFrame)->MinTime(5)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skewer
