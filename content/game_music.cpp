#include "content/game_music.h"

#include <cmath>

#include "platform/audio/synth_dsp.h"

namespace skewer::content {
namespace {

using dsp::kRate;
using dsp::kTwoPi;

constexpr float kBeat = 0.5f;  // seconds: 120 beats per minute
constexpr int kBeatsPerChord = 4;
constexpr int kStepsPerBeat = 4;  // sixteenth notes
constexpr float kPeak = 0.45f;    // share of full scale

// Semitones above A 220 Hz of each chord's root and its third and fifth.
struct Chord {
    int root, third, fifth;
};
constexpr Chord kVerse[] = {{3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};    // C G Am F
constexpr Chord kBridge[] = {{-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}, {0, 3, 7}};  // F G Em Am

// The four sections of the loop, eight seconds each: the verse, the verse with its tune, the
// bridge with its own tune, and the verse with the tune an octave up; the last bar's beat
// rolls back into the first.
struct Section {
    const Chord* chords;
    int tune;  // -1: no tune; else which of kTunes
    int octave;
};
constexpr Section kSections[] = {{kVerse, -1, 0}, {kVerse, 0, 0}, {kBridge, 1, 0}, {kVerse, 0, 12}};

// Tunes: per eighth note of a chord, which chord tone sounds (0 root, 1 third, 2 fifth, 3 the
// root an octave up), or -1 for a rest.
constexpr int kEighths = kBeatsPerChord * 2;
constexpr int kTunes[2][kEighths] = {{0, -1, 1, 2, -1, 2, 1, -1}, {3, 2, -1, 1, 2, -1, 0, -1}};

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

int Tone(const Chord& c, int which) {
    switch (which) {
        case 1:
            return c.third;
        case 2:
            return c.fifth;
        case 3:
            return c.root + 12;
        default:
            return c.root;
    }
}

constexpr int kChordsPerSection = 4;
constexpr int kSectionCount = sizeof(kSections) / sizeof(kSections[0]);
constexpr int kSteps = kSectionCount * kChordsPerSection * kBeatsPerChord * kStepsPerBeat;

// The loop's samples (see PlanMusicLoop).
std::vector<int16_t> MakeLoop() {
    const float step = kBeat / kStepsPerBeat;
    const size_t stepFrames = dsp::Frames(step);
    std::vector<float> mix(stepFrames * kSteps, 0.0f);
    Rng rng(7);
    // Each sixteenth note in turn: its pitches are worked out once, then its samples.
    for (int s = 0; s < kSteps; ++s) {
        const int beat = s / kStepsPerBeat;
        const int inChord = beat % kBeatsPerChord;
        const int chordIndex = beat / kBeatsPerChord;
        const Section& section = kSections[chordIndex / kChordsPerSection];
        const Chord& c = section.chords[chordIndex % kChordsPerSection];
        const int sixteenth = s % kStepsPerBeat;
        const int eighth = inChord * 2 + sixteenth / 2;
        const int arpNotes[4] = {c.root + 12, c.third + 12, c.fifth + 12, c.third + 24};
        const float bassHz = Hz(c.root - 12);
        const float arpHz = Hz(arpNotes[sixteenth]);
        const int tone = section.tune >= 0 ? kTunes[section.tune][eighth] : -1;
        const float tuneHz = tone >= 0 ? Hz(Tone(c, tone) + 24 + section.octave) : 0;
        // The last bar of the loop ends on a roll of ticks that leads back to the start.
        const bool roll = s >= kSteps - kStepsPerBeat * 2;
        for (size_t f = 0; f < stepFrames; ++f) {
            const size_t i = static_cast<size_t>(s) * stepFrames + f;
            const float t = static_cast<float>(i) / kRate;
            const float inStep = static_cast<float>(f) / kRate;
            const float inBeat = static_cast<float>(sixteenth) * step + inStep;
            const float inEighth = static_cast<float>(sixteenth % 2) * step + inStep;
            const float half = kBeat / 2;

            // Bass: the root an octave down, on every eighth note.
            const float bass = 0.55f * Triangle(bassHz * t) * Pluck(inEighth, half);
            // Arpeggio: root, third, fifth, third up an octave, on sixteenth notes.
            const float arp = 0.16f * SoftSquare(arpHz * t) * Pluck(inStep, step);
            // Tune: a round whistle on eighth notes, where the section has one.
            const float tune =
                tuneHz > 0 ? 0.22f * std::sin(kTwoPi * tuneHz * t) * Pluck(inEighth, half) : 0.0f;
            // Beat: a short noise tick on the off-beats (every sixteenth in the roll) and a low
            // thump on the beats.
            const bool ticks = roll || inBeat > half;
            const float tickAt = roll ? inStep : inBeat - half;
            const float tick = ticks ? 0.12f * dsp::Noise(rng) * Pluck(tickAt, 0.04f) : 0.0f;
            const float kick =
                0.5f * std::sin(kTwoPi * (60.0f + 80.0f * std::exp(-30 * inBeat)) * inBeat) *
                Pluck(inBeat, 0.18f);
            mix[i] = bass + arp + tune + tick + kick;
        }
    }
    const float loudest = std::max(dsp::Loudest(mix), 1e-6f);
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(mix[i] / loudest * kPeak * 32767.0f));
    return out;
}

}  // namespace

SynthSound PlanMusicLoop() {
    return {dsp::Frames(kBeat / kStepsPerBeat) * kSteps, [] { return MakeLoop(); }};
}

std::vector<int16_t> SynthMusicLoop() {
    return PlanMusicLoop().make();
}

}  // namespace skewer::content
