#pragma once
// The game's background music: a cheerful eight-second loop (bass, arpeggio and a light
// beat over four chords) that repeats without a seam, synthesised the first time it plays,
// like the effects.
//
// Use: SynthSound loop = PlanMusicLoop();   // made when first played
//      library.Add("music_loop", kSynthRate, 1, loop.frames, std::move(loop.make));

#include <cstdint>
#include <vector>

#include "platform/audio/synth.h"

namespace skewer::content {

/// Makes the loop: mono 16-bit samples at kSynthRate whose last sample runs into the first.
[[nodiscard]] std::vector<int16_t> SynthMusicLoop();
/// Returns the loop's length and the maker of the same samples.
[[nodiscard]] SynthSound PlanMusicLoop();

}  // namespace skewer::content
