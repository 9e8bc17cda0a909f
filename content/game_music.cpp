#include "content/game_music.h"

#include <cmath>

#include "platform/audio/synth_dsp.h"

namespace skewer::content {
namespace {

using dsp::kRate;
using dsp::kTwoPi;

constexpr float kBeat = 0.5f;  // seconds: 120 beats per minute
constexpr int kBeatsPerChord = 4;
constexpr float kPeak = 0.45f;  // share of full scale

// Semitones above A 220 Hz of each chord's root (C, G, A minor, F) and its third and fifth.
struct Chord {
    int root, third, fifth;
};
constexpr Chord kChords[] = {{3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};

float Hz(int semitonesAboveA220) {
    return 220.0f * std::pow(2.0f, static_cast<float>(semitonesAboveA220) / 12.0f);
}

float Triangle(float phase) {
    const float p = phase - std::floor(phase);
    return 4.0f * std::abs(p - 0.5f) - 1.0f;
}

// A soft square: the first three odd harmonics only, so it stays round.
float SoftSquare(float phase) {
    const float x = kTwoPi * phase;
    return std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5;
}

// Attack-decay envelope of a note `t` seconds after it started, `length` seconds long.
float Pluck(float t, float length) {
    if (t < 0 || t > length) return 0;
    const float attack = std::min(1.0f, t / 0.01f);
    const float release = std::min(1.0f, (length - t) / 0.03f);
    return attack * release * std::exp(-3.0f * t / length);
}

}  // namespace

SynthSound PlanMusicLoop() {
    constexpr int kChordCount = sizeof(kChords) / sizeof(kChords[0]);
    const float length = kBeat * kBeatsPerChord * kChordCount;
    const size_t frames = dsp::Frames(length);
    return {
        frames, [frames] {
            std::vector<float> mix(frames, 0.0f);
            Rng rng(7);
            for (size_t i = 0; i < frames; ++i) {
                const float t = static_cast<float>(i) / kRate;
                const int beat = static_cast<int>(t / kBeat);
                const Chord& c = kChords[(beat / kBeatsPerChord) % kChordCount];
                const float inBeat = t - static_cast<float>(beat) * kBeat;
                const float half = kBeat / 2;

                // Bass: the root an octave down, on every eighth note.
                const float inEighth = std::fmod(inBeat, half);
                const float bass = 0.55f * Triangle(Hz(c.root - 12) * t) * Pluck(inEighth, half);
                // Arpeggio: root, third, fifth, third up an octave, on sixteenth notes.
                const float quarter = kBeat / 4;
                const int step = static_cast<int>(inBeat / quarter);
                const int notes[4] = {c.root + 12, c.third + 12, c.fifth + 12, c.third + 24};
                const float inStep = inBeat - static_cast<float>(step) * quarter;
                const float arp =
                    0.18f * SoftSquare(Hz(notes[step % 4]) * t) * Pluck(inStep, quarter);
                // Beat: a short noise tick on the off-beats and a low thump on the beats.
                const float tick =
                    inBeat > half ? 0.12f * dsp::Noise(rng) * Pluck(inBeat - half, 0.04f) : 0.0f;
                const float kick =
                    0.5f * std::sin(kTwoPi * (60.0f + 80.0f * std::exp(-30 * inBeat)) * inBeat) *
                    Pluck(inBeat, 0.18f);
                mix[i] = bass + arp + tick + kick;
            }
            const float loudest = std::max(dsp::Loudest(mix), 1e-6f);
            std::vector<int16_t> out(frames);
            for (size_t i = 0; i < frames; ++i)
                out[i] = static_cast<int16_t>(std::lround(mix[i] / loudest * kPeak * 32767.0f));
            return out;
        }};
}

std::vector<int16_t> SynthMusicLoop() {
    return PlanMusicLoop().make();
}

}  // namespace skewer::content
