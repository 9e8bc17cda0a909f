// Frame loop and tween service costs.
//   BM_FrameLoop/N: N live components with trivial every-frame work plus N/10 running tweens;
//                   counter allocs_per_frame (heap allocations per steady frame; target 0).
//   BM_TweenUpdate/N vs BM_TweenBaseline/N: one update of N eased float tweens through the
//                   service, against a plain loop computing the same eased values.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/tween/tweener.h"

namespace skewer {
namespace {

class Bobber : public ComponentOf<Bobber> {
  public:
    float phase = 0;
    void OnUpdate() override {
        phase += Time::deltaTime();
        if (phase > 1) phase -= 1;
    }
};

void BM_FrameLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine({.fixedFrameTime = 1.0f / 60});
    Tweener tweens;
    engine.AddService(tweens);
    for (int i = 0; i < count; ++i) CreateObject("c").AddComponent<Bobber>();
    std::vector<float> sink(static_cast<size_t>(count / 10));
    for (int i = 0; i < count / 10; ++i) {
        SceneObject& owner = CreateObject("t");
        float* out = &sink[static_cast<size_t>(i)];
        Tweener::Value(&owner, 0.0f, 1.0f, 0.5f, [out](float v) { *out = v; })
            .SetEase(TweenEase::InOutSine)
            .SetLoopPingPong();
    }
    engine.RunFrames(3);  // warm-up: starts, list growth
    const uint64_t before = bench::AllocCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocCount() - before) / static_cast<double>(frames);
    benchmark::DoNotOptimize(sink.data());
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

constexpr float kStep = 0.001f;    // seconds per update
constexpr float kDuration = 1.0f;  // seconds per leg of the loop

void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    Tweener tweens;
    std::vector<float> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float* slot = &out[static_cast<size_t>(i)];
        Tweener::Value(nullptr, 0.0f, 1.0f, kDuration, [slot](float v) { *slot = v; })
            .SetEase(TweenEase::InOutSine)
            .SetLoopPingPong();
    }
    for (auto _ : state) {
        tweens.OnAdvanceTime(kStep, kStep);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TweenBaseline(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<float> elapsed(count, 0), out(count);
    std::vector<uint8_t> backwards(count, 0);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            float e = elapsed[i] + kStep;
            if (e >= kDuration) {
                e -= kDuration;
                backwards[i] ^= 1;
            }
            elapsed[i] = e;
            const float t = e / kDuration;
            out[i] = Ease(TweenEase::InOutSine, backwards[i] ? 1 - t : t);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_TweenBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skewer
