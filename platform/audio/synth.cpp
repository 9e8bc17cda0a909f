#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/synth_dsp.h"
#include "platform/core/random.h"

namespace skewer {

using namespace dsp;

namespace {

// Gives each sound its own random stream from the shared seed.
Rng StreamFor(uint64_t seed, uint64_t salt) {
    return Rng(seed * 0x9E3779B97F4A7C15ull + salt);
}

// --- NPC cry ----------------------------------------------------------------------------------

struct Voice {
    float pitch;      // starting fundamental, Hz
    float seconds;    // length
    float fall;       // end pitch as a share of the peak pitch
    float formants;   // formant scale: smaller bodies have higher formants
    float fricative;  // peak of the closing "ch" against the vowel's
};

constexpr Voice kVoices[kNpcCryVariants] = {
    {330, 0.55f, 0.55f, 1.00f, 0.50f},  // grown man
    {440, 0.50f, 0.60f, 1.12f, 0.35f},  // higher voice
    {250, 0.65f, 0.50f, 0.92f, 0.00f},  // deep, a plain "ow"
    {520, 0.45f, 0.62f, 1.18f, 0.45f},  // small, shrill
};

// Formant frequencies (Hz) of the open "a" the cry starts on and the rounded "u" it ends on,
// and their bandwidths (Hz); a fourth, fixed formant adds the voice's edge.
constexpr float kOpenVowel[3] = {760, 1180, 2600};
constexpr float kRoundVowel[3] = {360, 720, 2350};
constexpr float kBandwidth[3] = {90, 110, 170};
constexpr float kEdgeFormant = 3300, kEdgeBandwidth = 250;

}  // namespace

SynthSound PlanNpcCry(int variant, uint64_t seed) {
    const int index = ((variant % kNpcCryVariants) + kNpcCryVariants) % kNpcCryVariants;
    Voice v = kVoices[index];
    Rng rng = StreamFor(seed, 0x100 + static_cast<uint64_t>(index));
    v.pitch *= Jitter(rng, 0.06f);
    v.seconds *= Jitter(rng, 0.08f);
    v.formants *= Jitter(rng, 0.03f);
    const float vibratoHz = rng.Range(4.5f, 6.5f);

    const size_t n = Frames(v.seconds);
    return {
        n, [=]() mutable {
            std::vector<float> voicedPart(n), hissPart(n);
            Resonator formant[3], edge;
            float lastVoiced = 0;
            edge.Set(kEdgeFormant * v.formants, kEdgeBandwidth);
            Biquad hiss;
            hiss.BandPass(3600.0f * v.formants, 1.6f);
            double phase = 0;
            float wobble = 0;  // slowly wandering pitch jitter
            for (size_t i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / kRate;
                const float u = t / v.seconds;

                // Pitch: a quick rise of the shout, then a long fall; vibrato grows as it fades.
                const float rise = SmoothStep(0.0f, 0.12f, u);
                const float fall = std::pow(v.fall, SmoothStep(0.1f, 1.0f, u));
                wobble += (Noise(rng) * 0.02f - wobble) * 0.002f;
                const float vibrato = 1.0f + 0.02f * u * std::sin(kTwoPi * vibratoHz * t);
                const float f0 = v.pitch * (1.0f + 0.15f * rise) * fall * vibrato * (1.0f + wobble);
                phase += f0 / kRate;
                phase -= std::floor(phase);

                // Voiced source: harmonics up to 6 kHz falling off as 1/k (a soft sawtooth), summed
                // by the sine recurrence so each costs one multiply-add.
                const float theta = kTwoPi * static_cast<float>(phase);
                const int harmonics = std::max(1, static_cast<int>(6000.0f / f0));
                const float twoCos = 2.0f * std::cos(theta);
                float sPrev = 0, s = std::sin(theta), source = 0;
                for (int k = 1; k <= harmonics; ++k) {
                    source += s / static_cast<float>(k);
                    const float next = twoCos * s - sPrev;
                    sPrev = s;
                    s = next;
                }
                source += 0.06f * Noise(rng);  // breath

                // Formants glide from the open vowel to the rounded one.
                if (i % 16 == 0) {
                    const float round = SmoothStep(0.15f, 0.75f, u);
                    for (int f = 0; f < 3; ++f) {
                        const float hz = kOpenVowel[f] + (kRoundVowel[f] - kOpenVowel[f]) * round;
                        formant[f].Set(hz * v.formants, kBandwidth[f]);
                    }
                }
                float tract = source;
                for (Resonator& f : formant) tract = f(tract);
                tract = edge(tract);
                const float voiced =
                    tract - lastVoiced;  // the lips lift the highs, 6 dB per octave
                lastVoiced = tract;

                // Loud at once, then weakening as the breath runs out, and gone before the "ch".
                const float voicedLevel = SmoothStep(0.0f, 0.06f, u) *
                                          (1.0f - 0.45f * SmoothStep(0.15f, 0.7f, u)) *
                                          (1.0f - SmoothStep(0.62f, 0.86f, u));
                const float hissLevel =
                    SmoothStep(0.74f, 0.84f, u) * (1.0f - SmoothStep(0.88f, 1.0f, u));
                voicedPart[i] = voiced * voicedLevel;
                hissPart[i] = hissLevel * hiss(Noise(rng));
            }
            // Balance the two parts by their peaks.
            std::vector<float> sound(n);
            const float voicedPeak = Loudest(voicedPart), hissPeak = Loudest(hissPart);
            for (size_t i = 0; i < n; ++i) {
                sound[i] = voicedPart[i] / voicedPeak;
                if (hissPeak > 0) sound[i] += v.fricative * hissPart[i] / hissPeak;
            }
            return Finish(sound, 0.8f, 0.01f, 0.03f);
        }};
}

// --- Shield impact ----------------------------------------------------------------------------

SynthSound PlanShieldImpact(uint64_t seed) {
    struct Partial {
        float ratio, level, decaySeconds;
    };
    // Inharmonic modes of a struck metal plate: higher ones ring shorter.
    constexpr Partial kPartials[] = {
        {1.00f, 1.00f, 0.90f}, {1.51f, 0.70f, 0.70f}, {2.39f, 0.50f, 0.55f}, {2.76f, 0.60f, 0.50f},
        {3.88f, 0.35f, 0.35f}, {5.40f, 0.30f, 0.28f}, {6.97f, 0.20f, 0.20f}, {8.93f, 0.15f, 0.15f},
    };
    Rng rng = StreamFor(seed, 0x200);
    const float base = 520.0f * Jitter(rng, 0.03f);
    constexpr float kSeconds = 1.3f;

    struct Mode {
        float hz, level, decay, phase;
    };
    std::vector<Mode> modes;
    for (size_t p = 0; p < std::size(kPartials); ++p) {
        const Partial& k = kPartials[p];
        const float hz = base * k.ratio * Jitter(rng, 0.01f);
        modes.push_back({hz, k.level, k.decaySeconds, rng.Range(0.0f, kTwoPi)});
        // The lowest modes come in slightly detuned pairs, which makes the ring shimmer.
        if (p < 3) modes.push_back({hz * 1.004f, k.level * 0.5f, k.decaySeconds, 0.0f});
    }

    const size_t n = Frames(kSeconds);
    return {n, [=]() mutable {
                std::vector<float> sound(n);
                Biquad click;
                click.HighPass(2500.0f, 0.7f);
                for (size_t i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) / kRate;
                    float ring = 0;
                    for (const Mode& m : modes)
                        ring += m.level * std::exp(-t / m.decay) *
                                std::sin(kTwoPi * m.hz * t + m.phase);
                    const float hit = 1.5f * std::exp(-t / 0.004f) * click(Noise(rng));
                    sound[i] = ring + hit;
                }
                return Finish(sound, 0.7f, 0.001f, 0.08f);
            }};
}

// --- Body fall --------------------------------------------------------------------------------

SynthSound PlanBodyFall(uint64_t seed) {
    Rng rng = StreamFor(seed, 0x300);
    const float seconds = 0.42f;
    const float startHz = 95.0f * Jitter(rng, 0.08f);
    const float reboundAt = rng.Range(0.085f, 0.12f);  // the body settles a moment later

    const size_t n = Frames(seconds);
    return {n, [=]() mutable {
                std::vector<float> sound(n);
                Biquad dull, slap;
                dull.LowPass(320.0f, 0.8f);
                slap.BandPass(1400.0f, 1.2f);
                double phase = 0, reboundPhase = 0;
                for (size_t i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) / kRate;
                    // The thump: a sine falling from startHz to about 40 Hz as the ground gives.
                    const float hz = 40.0f + (startHz - 40.0f) * std::exp(-t / 0.05f);
                    phase += hz / kRate;
                    const float thump =
                        std::exp(-t / 0.09f) * std::sin(kTwoPi * static_cast<float>(phase));

                    const float tr = t - reboundAt;
                    float rebound = 0;
                    if (tr > 0) {
                        reboundPhase += (35.0f + 35.0f * std::exp(-tr / 0.04f)) / kRate;
                        rebound = 0.35f * SmoothStep(0.0f, 0.004f, tr) * std::exp(-tr / 0.06f) *
                                  std::sin(kTwoPi * static_cast<float>(reboundPhase));
                    }
                    const float noise = Noise(rng);
                    const float body = 2.2f * std::exp(-t / 0.04f) * dull(noise);
                    const float skin = 0.25f * std::exp(-t / 0.012f) * slap(noise);
                    sound[i] = SmoothStep(0.0f, 0.004f, t) * (thump + body + skin) + rebound;
                }
                return Finish(sound, 0.9f, 0.002f, 0.05f);
            }};
}

// --- Spear throw ------------------------------------------------------------------------------

SynthSound PlanSpearThrow(uint64_t seed) {
    Rng rng = StreamFor(seed, 0x400);
    const float seconds = 0.6f * Jitter(rng, 0.08f);
    const float topHz = 2600.0f * Jitter(rng, 0.1f);
    const float flutterHz = rng.Range(14.0f, 22.0f);  // the shaft's quiver

    const size_t n = Frames(seconds);
    return {n, [=]() mutable {
                std::vector<float> sound(n);
                Biquad body, air;
                for (size_t i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) / kRate;
                    const float u = t / seconds;
                    // It passes by: the band rises to its top just before the middle and falls
                    // again.
                    const float pass =
                        std::pow(std::sin(std::numbers::pi_v<float> * std::pow(u, 0.8f)), 1.5f);
                    if (i % 16 == 0) {
                        const float hz = 350.0f * std::pow(topHz / 350.0f, pass);
                        body.BandPass(hz, 2.5f);
                        air.BandPass(hz * 1.9f, 3.0f);
                    }
                    const float noise = Noise(rng);
                    const float flutter = 1.0f + 0.15f * std::sin(kTwoPi * flutterHz * t);
                    sound[i] = pass * pass * flutter * (body(noise) + 0.4f * air(noise));
                }
                return Finish(sound, 0.6f, 0.01f, 0.05f);
            }};
}

// --- Samples at once ---------------------------------------------------------------------------

std::vector<int16_t> SynthNpcCry(int variant, uint64_t seed) {
    return PlanNpcCry(variant, seed).make();
}

std::vector<int16_t> SynthShieldImpact(uint64_t seed) {
    return PlanShieldImpact(seed).make();
}

std::vector<int16_t> SynthBodyFall(uint64_t seed) {
    return PlanBodyFall(seed).make();
}

std::vector<int16_t> SynthSpearThrow(uint64_t seed) {
    return PlanSpearThrow(seed).make();
}

}  // namespace skewer
