// The path walker's cost per frame on a winding path with bends and unevenly spaced points.
//   BM_PathWalkerFrame: one walker at 6 units/s, 60 frames per second, started over at the end;
//                       counter allocs_per_frame (heap allocations per frame; target 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/services/path_walker.h"

namespace skewer {
namespace {

void BM_PathWalkerFrame(benchmark::State& state) {
    Engine engine({.fixedFrameTime = 1.0f / 60});
    PathWalker& walker = CreateObject("Player").AddComponent<PathWalker>();
    std::vector<Vec3> points;
    for (int i = 0; i < 40; ++i) {
        const float z = static_cast<float>(i) * 5 + (i % 3 == 0 ? 0.2f : 0.0f);
        points.push_back({std::sin(static_cast<float>(i) * 0.9f) * 4, 0, z});
    }
    walker.points = points;
    walker.speed = 6;
    engine.RunFrames(2);  // warm-up: the arc-length table is built at the start
    const uint64_t before = bench::AllocCount();
    int64_t frames = 0;
    for (auto _ : state) {
        if (walker.completed()) walker.Restart();
        engine.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocCount() - before) / static_cast<double>(frames);
    benchmark::DoNotOptimize(walker.distance());
}
BENCHMARK(BM_PathWalkerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skewer
