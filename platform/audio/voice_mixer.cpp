/*
 * Mixes in two passes: MixOne adds each unfinished voice to a cleared float buffer, then MixVoices
 * sends the sum through the gain and SoftLimit into 16-bit output. Summing in float lets
 * overlapping voices pass full scale without wrapping. Position and fade are kept in the voice, so
 * the next block goes on where this one stopped.
 */
#include "platform/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace skewer {
namespace {

// Returns the sample of `channel` at `frame`, as -1..1.
float SampleAt(const PcmData& pcm, size_t frame, int channel) {
    const int c = std::min(channel, pcm.channels - 1);
    return pcm.samples[frame * static_cast<size_t>(pcm.channels) + static_cast<size_t>(c)] *
           (1.0f / 32768.0f);
}

// Adds one voice into the float mix; marks it finished when it runs out or has faded.
void MixOne(MixVoice& v, float* mix, size_t frames, int channels, int rate) {
    const PcmData& pcm = *v.pcm;
    const size_t clipFrames = pcm.frameCount();
    if (clipFrames == 0) {
        v.finished = true;
        return;
    }
    // Clip frames to move per output frame: a 22050 Hz clip at 44100 Hz output and pitch 1 steps
    // by 0.5.
    const double step = static_cast<double>(pcm.sampleRate) / rate * v.settings.pitch;
    const float fadeStep = 1.0f / (kStopFadeSeconds * static_cast<float>(rate));
    const float volume = std::clamp(v.settings.volume, 0.0f, 1.0f);
    const bool stereoClip = pcm.channels >= 2;

    for (size_t f = 0; f < frames; ++f) {
        const size_t i0 = static_cast<size_t>(v.position);
        const float t = static_cast<float>(v.position - static_cast<double>(i0));
        // A looping clip blends its last frame into frame 0, while one that ends blends into
        // silence.
        const bool hasNext = i0 + 1 < clipFrames || v.settings.loop;
        const size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : 0;
        float gain = volume;
        if (v.stopping) {
            gain *= v.fade;
            v.fade -= fadeStep;
        }
        for (int c = 0; c < (stereoClip ? 2 : 1); ++c) {
            const float a = SampleAt(pcm, i0, c);
            const float b = hasNext ? SampleAt(pcm, i1, c) : 0.0f;
            const float s = (a + (b - a) * t) * gain;
            if (channels == 1) {
                // Halving both sides of a stereo clip gives their average in mono.
                mix[f] += stereoClip ? s * 0.5f : s;
            } else if (stereoClip) {
                mix[f * 2 + static_cast<size_t>(c)] += s;
            } else {
                mix[f * 2] += s;
                mix[f * 2 + 1] += s;
            }
        }
        if (v.stopping && v.fade <= 0) {
            v.finished = true;
            return;
        }
        v.position += step;
        if (v.position >= static_cast<double>(clipFrames)) {
            if (!v.settings.loop) {
                v.finished = true;
                return;
            }
            // A high pitch can step past a short clip more than once, so one subtraction would not
            // do. The fraction is kept: 10.25 in a clip of 10 frames becomes 0.25.
            v.position = std::fmod(v.position, static_cast<double>(clipFrames));
        }
    }
}

}  // namespace

float SoftLimit(float level) {
    const float size = std::abs(level);
    if (size <= kLimiterKnee) return level;
    // tanh has slope 1 at 0 and tends to 1: the bend starts at the knee with the mix's own
    // slope and levels off at the ceiling.
    const float room = kLimiterCeiling - kLimiterKnee;
    // With the knee at 0.6 and the ceiling at 0.97, a level of 1.0 gives 0.6 + 0.37 * tanh(0.4 /
    // 0.37), about 0.894.
    return std::copysign(kLimiterKnee + room * std::tanh((size - kLimiterKnee) / room), level);
}

void MixVoices(std::span<MixVoice> voices, std::span<int16_t> out, int channels, int rate,
               std::vector<float>& scratch) {
    const size_t outChannels = channels == 1 ? 1 : 2;
    const size_t frames = out.size() / outChannels;
    scratch.assign(frames * outChannels, 0.0f);
    for (MixVoice& v : voices)
        if (!v.finished) MixOne(v, scratch.data(), frames, static_cast<int>(outChannels), rate);
    for (size_t i = 0; i < frames * outChannels; ++i) {
        const float s = SoftLimit(scratch[i] * kMasterGain) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lround(s));
    }
    // A stereo block of odd size has one sample after its last whole frame, which is silenced
    // here.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(frames * outChannels), out.end(),
              int16_t{0});
}

}  // namespace skewer
