/*
 * Turns short note lists and a noise burst into 16-bit samples. Each Plan function pairs a length
 * in frames with a maker that calls the matching Synth function, so no samples are computed until
 * that maker runs. The jingles share one mixer that adds a sliding tone and a bell for each note,
 * while the click is built on its own; both paths end in dsp::Finish.
 */
#include "content/ui_sounds.h"

#include <cmath>

#include "platform/audio/synth_dsp.h"

namespace skewer::content {
namespace {

using dsp::kRate;
using dsp::kTwoPi;

// Twelve semitones double the pitch: 3 gives about 523 Hz, -5 about 330 Hz.
float Hz(float semitonesAboveA440) {
    return 440.0f * std::pow(2.0f, semitonesAboveA440 / 12.0f);
}

// A soft bell: a fundamental with two quieter partials, each dying away on its own.
float Bell(float hz, float t) {
    if (t < 0) return 0;
    const float attack = std::min(1.0f, t / 0.005f);
    return attack * (std::sin(kTwoPi * hz * t) * std::exp(-3.5f * t) +
                     0.35f * std::sin(kTwoPi * 2 * hz * t) * std::exp(-6.0f * t) +
                     0.15f * std::sin(kTwoPi * 3.01f * hz * t) * std::exp(-9.0f * t));
}

struct Note {
    float start;      // seconds
    float semitones;  // above A 440 Hz
    float slide;      // semitones it slides over its first 0.2 s (negative: down)
};

// Notes overlap freely: each one is added from its start to the end of the buffer and only its own
// decay quiets it.
std::vector<int16_t> Jingle(const Note* notes, int count, float seconds, float peak) {
    const size_t n = dsp::Frames(seconds);
    std::vector<float> sound(n, 0.0f);
    for (int k = 0; k < count; ++k) {
        const Note& note = notes[k];
        double phase = 0;
        for (size_t i = dsp::Frames(note.start); i < n; ++i) {
            const float t = static_cast<float>(i) / kRate - note.start;
            const float bend = note.slide * std::min(1.0f, t / 0.2f);
            // The phase is summed in cycles, sample by sample, because the pitch changes during a
            // slide; computing it as frequency times t would bend the pitch wrongly.
            phase += Hz(note.semitones + bend) / kRate;
            const float attack = std::min(1.0f, t / 0.005f);
            const float tone = std::sin(static_cast<float>(kTwoPi * phase)) * std::exp(-3.5f * t);
            // The bell rings an octave higher and keeps the unbent pitch even while the tone
            // slides.
            sound[i] += attack * tone + 0.5f * Bell(Hz(note.semitones + 12), t);
        }
    }
    return dsp::Finish(sound, peak, 0.002f, 0.15f);
}

constexpr float kClickSeconds = 0.05f;
constexpr float kWinSeconds = 1.4f;
constexpr float kLoseSeconds = 1.3f;

}  // namespace

SynthSound PlanClick() {
    return {dsp::Frames(kClickSeconds), [] { return SynthClick(); }};
}
SynthSound PlanWinJingle() {
    return {dsp::Frames(kWinSeconds), [] { return SynthWinJingle(); }};
}
SynthSound PlanLoseJingle() {
    return {dsp::Frames(kLoseSeconds), [] { return SynthLoseJingle(); }};
}

std::vector<int16_t> SynthClick() {
    const size_t n = dsp::Frames(kClickSeconds);
    std::vector<float> sound(n);
    // A fixed seed, so the click's noise is the same each time.
    Rng rng(3);
    dsp::Biquad knock;
    knock.BandPass(1900, 3.0f);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float body = std::sin(kTwoPi * 1250.0f * t) * std::exp(-90.0f * t);
        sound[i] = body + 0.6f * knock(dsp::Noise(rng)) * std::exp(-140.0f * t);
    }
    return dsp::Finish(sound, 0.45f, 0.0005f, 0.01f);
}

std::vector<int16_t> SynthWinJingle() {
    // C, E, G, then C and E an octave up, held.
    const Note notes[] = {
        {0.0f, 3, 0}, {0.12f, 7, 0}, {0.24f, 10, 0}, {0.36f, 15, 0}, {0.36f, 19, 0}};
    return Jingle(notes, 5, kWinSeconds, 0.55f);
}

std::vector<int16_t> SynthLoseJingle() {
    // G, F sharp, F, then a low E that sinks a little further.
    const Note notes[] = {{0.0f, -2, 0}, {0.22f, -3, 0}, {0.44f, -4, 0}, {0.66f, -5, -1.5f}};
    return Jingle(notes, 4, kLoseSeconds, 0.5f);
}

}  // namespace skewer::content
