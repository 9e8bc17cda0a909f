#pragma once
// The user interface's sounds, synthesised at start-up like the effects: a short click for every
// button and toggle, a bright rising jingle for a won level and a sinking one for a lost level.
// Each is mono, 16-bit at kSynthRate, faded in and out so it starts and ends at silence, and,
// like the effects, made the first time it plays.
//
// Use:
//   SynthSound click = PlanClick();
//   library.Add("ui_click", kSynthRate, 1, click.frames, std::move(click.make));

#include <cstdint>
#include <vector>

#include "platform/audio/synth.h"

namespace skewer::content {

/// Return each sound's length and the maker of the same samples as the Synth functions below.
[[nodiscard]] SynthSound PlanClick();
[[nodiscard]] SynthSound PlanWinJingle();
[[nodiscard]] SynthSound PlanLoseJingle();

/// Makes the click: a soft, short wooden tick (about 50 ms).
[[nodiscard]] std::vector<int16_t> SynthClick();
/// Makes the win jingle: four notes up a major chord and a ringing last one (about 1.4 s).
[[nodiscard]] std::vector<int16_t> SynthWinJingle();
/// Makes the lose jingle: three notes sliding down to a low, fading one (about 1.3 s).
[[nodiscard]] std::vector<int16_t> SynthLoseJingle();

}  // namespace skewer::content
