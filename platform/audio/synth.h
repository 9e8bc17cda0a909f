#pragma once
// The synthesiser that makes the game's sound effects (when first played), so no sound files are
// needed. Each function is pure: the same arguments give the same samples every time.
// All sounds are mono, 16-bit, at kSynthRate, shorter than 1.5 s, normalised below full scale
// and faded in and out so they start and end at silence (no clicks).
//
// Use: library.Add("body_fall", kSynthRate, 1, SynthBodyFall(seed));
// or AddEffectClips (effect_clips.h) for the whole set.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace skewer {

/// Sample rate of every synthesised sound, in frames per second.
inline constexpr int kSynthRate = 44100;
/// Number of distinct NPC voices SynthNpcCry makes.
inline constexpr int kNpcCryVariants = 4;

/// A sound's length and the maker of its samples: the length is known at once, the samples are
/// made only when they are needed (AudioLibrary::Add with a SampleMaker). The Plan functions give
/// these; the Synth functions make the same samples at once.
struct SynthSound {
    size_t frames = 0;
    SampleMaker make;
};

[[nodiscard]] SynthSound PlanNpcCry(int variant, uint64_t seed);
[[nodiscard]] SynthSound PlanShieldImpact(uint64_t seed);
[[nodiscard]] SynthSound PlanBodyFall(uint64_t seed);
[[nodiscard]] SynthSound PlanSpearThrow(uint64_t seed);

/// Makes an NPC's cry of pain: a short, falling "ouch" from a voiced source shaped by moving
/// formants; `variant` (taken modulo kNpcCryVariants) picks the voice, `seed` varies it a little.
[[nodiscard]] std::vector<int16_t> SynthNpcCry(int variant, uint64_t seed);
/// Makes the shield's impact: a metallic clang of inharmonic ringing partials and a sharp click.
[[nodiscard]] std::vector<int16_t> SynthShieldImpact(uint64_t seed);
/// Makes a body hitting the ground: a low, falling thump with a dull noise burst and a rebound.
[[nodiscard]] std::vector<int16_t> SynthBodyFall(uint64_t seed);
/// Makes the spear's throw: a whoosh of band-passed noise sweeping up and back down.
[[nodiscard]] std::vector<int16_t> SynthSpearThrow(uint64_t seed);

}  // namespace skewer
