#pragma once
// The game's background music: a cheerful 32-second loop of four eight-second sections (the
// verse, the verse with a whistled tune, a bridge on other chords with its own tune, the verse
// with the tune an octave up; bass, arpeggio and a light beat throughout) that repeats without
// a seam, synthesised the first time it plays, like the effects.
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
