// Texture resampling cost: why the engine's bilinear resampler enlarges with stb_image_resize
// and shrinks with its own loop.
//   BM_ResampleBilinear/N: the engine's ResampleBilinear of an N x N RGBA picture to 512 x 512,
//                          the size the alpha-mask helper works at: N = 256 enlarges (stb),
//                          N = 1024 shrinks (four-tap loop); counter megapixels_per_s (output).
//   BM_ResampleFourTap/N: the engine's four-tap loop alone, at every size.
//   BM_ResampleStbTent/N: stb's tent filter alone; shrinking it widens the filter (other values)
//                         and is the slowest of the three.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/render/texture_resample.h"

namespace skewer {
namespace {

std::vector<Color32> Noise(int n) {
    std::vector<Color32> source(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (size_t i = 0; i < source.size(); ++i) {
        const auto v = static_cast<uint8_t>(i * 2654435761u >> 24);
        source[i] = {v, static_cast<uint8_t>(v ^ 0x5a), static_cast<uint8_t>(v + 17), v};
    }
    return source;
}

void Report(benchmark::State& state) {
    state.counters["megapixels_per_s"] = benchmark::Counter(
        512.0 * 512.0 * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_ResampleBilinear(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Color32> source = Noise(n);
    for (auto _ : state) {
        std::vector<Color32> out = ResampleBilinear(source, n, n, 512, 512);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}
BENCHMARK(BM_ResampleBilinear)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_ResampleFourTap(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Color32> source = Noise(n);
    std::vector<Color32> out(512 * 512);
    for (auto _ : state) {
        ResampleFourTap(source, n, n, 512, 512, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}
BENCHMARK(BM_ResampleFourTap)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_ResampleStbTent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Color32> source = Noise(n);
    std::vector<Color32> out(512 * 512);
    for (auto _ : state) {
        ResampleTent(source, n, n, 512, 512, out);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}
BENCHMARK(BM_ResampleStbTent)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skewer
