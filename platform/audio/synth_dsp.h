#pragma once
// Building blocks of the synthesiser (synth.h): noise, smooth steps, filters, and the last step
// that turns a float sound into clean 16-bit samples. Everything works at kSynthRate.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/core/random.h"

namespace skewer::dsp {

inline constexpr float kRate = static_cast<float>(kSynthRate);
inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

/// Returns a random factor in 1 - spread .. 1 + spread.
inline float Jitter(Rng& rng, float spread) {
    return 1.0f + rng.Range(-spread, spread);
}

/// Returns a white noise sample in -1..1.
inline float Noise(Rng& rng) {
    return rng.Range(-1.0f, 1.0f);
}

/// Returns the smooth 0..1 step of x between edges a and b.
inline float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// Returns the number of frames in `seconds`.
inline size_t Frames(float seconds) {
    return static_cast<size_t>(seconds * kRate);
}

/// A second-order filter (direct form 1) with the usual band-pass, low-pass and high-pass
/// designs; the design may change between samples for sweeps.
class Biquad {
  public:
    /// Makes it a band-pass with 0 dB gain at `hz`, `hz / q` wide.
    void BandPass(float hz, float q);
    /// Makes it a low-pass at `hz` with resonance `q` (0.707: flat).
    void LowPass(float hz, float q);
    /// Makes it a high-pass at `hz` with resonance `q`.
    void HighPass(float hz, float q);

    /// Filters one sample.
    float operator()(float x) {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    void Set(float b0, float b1, float b2, float a0, float a1, float a2);

    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// A two-pole resonance with a gain of 1 at 0 Hz; several in a row shape a vowel the way the
/// throat and mouth do, each adding a peak without cutting what lies between.
class Resonator {
  public:
    /// Puts the peak at `hz`, `bandwidth` Hz wide.
    void Set(float hz, float bandwidth);

    /// Filters one sample.
    float operator()(float x) {
        const float y = a_ * x + b_ * y1_ + c_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    float a_ = 1, b_ = 0, c_ = 0, y1_ = 0, y2_ = 0;
};

/// Returns the largest magnitude in the sound.
[[nodiscard]] float Loudest(const std::vector<float>& sound);

/// Scales the sound to `peak` (share of full scale), fades it in and out with raised-cosine
/// ramps (seconds) so it starts and ends at silence, and converts it to 16 bits.
[[nodiscard]] std::vector<int16_t> Finish(const std::vector<float>& sound, float peak,
                                          float fadeInSeconds, float fadeOutSeconds);

}  // namespace skewer::dsp
