#pragma once
// The game's background music: a cheerful 32-second loop of four eight-second sections (the
// verse, the verse with a whistled tune, a bridge on other chords with its own tune, the verse
// with the tune an octave up; bass, arpeggio and a light beat throughout), synthesised at
// start-up like the effects, so that it repeats without a seam.
//
// Use: library.Add("music_loop", kSynthRate, 1, SynthMusicLoop());

#include <cstdint>
#include <vector>

namespace skewer::content {

/// Makes the loop: mono 16-bit samples at kSynthRate whose last sample runs into the first.
[[nodiscard]] std::vector<int16_t> SynthMusicLoop();

}  // namespace skewer::content
