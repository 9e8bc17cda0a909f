/*
 * Computes filter coefficients and turns a float sound into 16-bit samples. The three biquad
 * designs share one path: Omega gives the angle per sample, alpha takes the width from q, and Set
 * divides by a0 so that filtering a sample needs no division. A redesign leaves the filter's
 * stored history alone, so a sweep carries on without a restart.
 */
#include "platform/audio/synth_dsp.h"

namespace skewer::dsp {
namespace {

// Returns the angular frequency of `hz` per sample, kept inside the usable band.
float Omega(float hz) {
    // The 0.45 cap keeps the angle at or below 0.9 pi, so its sine, and with it alpha, stays
    // positive for a positive q.
    return kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
}

}  // namespace

void Biquad::BandPass(float hz, float q) {
    const float w = Omega(hz);
    const float alpha = std::sin(w) / (2.0f * q);
    Set(alpha, 0.0f, -alpha, 1.0f + alpha, -2.0f * std::cos(w), 1.0f - alpha);
}

void Biquad::LowPass(float hz, float q) {
    const float w = Omega(hz);
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::HighPass(float hz, float q) {
    const float w = Omega(hz);
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Resonator::Set(float hz, float bandwidth) {
    const float r = std::exp(-std::numbers::pi_v<float> * bandwidth / kRate);
    c_ = -r * r;
    b_ = 2.0f * r * std::cos(kTwoPi * hz / kRate);
    // The gain at 0 Hz is a / (1 - b - c), so this choice makes it 1.
    a_ = 1.0f - b_ - c_;
}

float Loudest(const std::vector<float>& sound) {
    float loudest = 0;
    for (float s : sound) loudest = std::max(loudest, std::abs(s));
    return loudest;
}

std::vector<int16_t> Finish(const std::vector<float>& sound, float peak, float fadeInSeconds,
                            float fadeOutSeconds) {
    const float loudest = Loudest(sound);
    const float gain = loudest > 0 ? peak / loudest : 0.0f;
    const size_t n = sound.size();
    // The extra frame keeps the ramp length above 0: a fade of 0 seconds divides by 1 and silences
    // just the first sample.
    const size_t in = std::min(n, Frames(fadeInSeconds) + 1);
    const size_t out = std::min(n, Frames(fadeOutSeconds) + 1);
    auto ramp = [](size_t i, size_t len) {  // 0 at i = 0, 1 at i = len
        return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) /
                                      static_cast<float>(len));
    };
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; ++i) {
        float s = sound[i] * gain;
        if (i < in) s *= ramp(i, in);
        if (n - 1 - i < out) s *= ramp(n - 1 - i, out);
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

}  // namespace skewer::dsp
