// Texture resampling cost: why the engine's bilinear resampler enlarges with stb_image_resize
// and shrinks with its own loop.
//   BM_ResampleBilinear/N: the engine's ResampleBilinear of an N x N RGBA picture to 512 x 512,
//                          the size the alpha-mask helper works at: N = 256 enlarges (stb),
//                          N = 1024 shrinks (four-tap loop); counter megapixels_per_s (output).
//   BM_ResampleFourTap/N: the four-tap loop alone, the engine's earlier resampler for every size.
//   BM_ResampleStbTent/N: stb's tent filter alone; shrinking it widens the filter (other values)
//                         and is the slowest of the three.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <stb_image_resize.h>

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

struct Tap {
    int lo, hi;
    float t;
};

std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    const float scale = static_cast<float>(from) / static_cast<float>(to);
    for (int i = 0; i < to; ++i) {
        const float s = std::clamp((static_cast<float>(i) + 0.5f) * scale - 0.5f, 0.0f,
                                   static_cast<float>(from - 1));
        const int lo = static_cast<int>(std::floor(s));
        taps[static_cast<size_t>(i)] = {lo, std::min(lo + 1, from - 1), s - static_cast<float>(lo)};
    }
    return taps;
}

std::vector<Color32> FourTap(const std::vector<Color32>& pixels, int sw, int sh, int w, int h) {
    std::vector<Color32> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    const std::vector<Tap> xs = Taps(sw, w), ys = Taps(sh, h);
    auto at = [&](int x, int y) -> const Color32& {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)];
    };
    auto mix = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d, float tx, float ty) {
        const float top = a + (b - a) * tx;
        const float bottom = c + (d - c) * tx;
        return static_cast<uint8_t>(std::lround(top + (bottom - top) * ty));
    };
    for (int y = 0; y < h; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        for (int x = 0; x < w; ++x) {
            const Tap& tx = xs[static_cast<size_t>(x)];
            const Color32 &p00 = at(tx.lo, ty.lo), &p10 = at(tx.hi, ty.lo);
            const Color32 &p01 = at(tx.lo, ty.hi), &p11 = at(tx.hi, ty.hi);
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {
                mix(p00.r, p10.r, p01.r, p11.r, tx.t, ty.t),
                mix(p00.g, p10.g, p01.g, p11.g, tx.t, ty.t),
                mix(p00.b, p10.b, p01.b, p11.b, tx.t, ty.t),
                mix(p00.a, p10.a, p01.a, p11.a, tx.t, ty.t)};
        }
    }
    return out;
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
    for (auto _ : state) {
        std::vector<Color32> out = FourTap(source, n, n, 512, 512);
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
        stbir_resize_uint8_generic(reinterpret_cast<const unsigned char*>(source.data()), n, n,
                                   n * 4, reinterpret_cast<unsigned char*>(out.data()), 512, 512,
                                   512 * 4, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                   STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}
BENCHMARK(BM_ResampleStbTent)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skewer
