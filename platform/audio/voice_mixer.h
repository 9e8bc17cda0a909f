#pragma once
// The software mixer of the SDL back end, kept free of SDL so it can be tested on its own:
// it adds playing voices into a block of interleaved 16-bit output, resampling each clip to the
// output rate by its pitch (linear interpolation), looping or ending it, and fading a stopped
// voice out over a few milliseconds so that cutting a sound off does not click. The sum goes
// through a master gain and a soft limiter, so overlapping effects never clip: quiet mixes
// pass unchanged (times the gain), loud ones are bent smoothly below full scale.
//
// Use (on the audio thread, with the voices locked):
//   MixVoices(voices, {out, frames * 2}, 2, 44100, scratch);
// Voices that ended are marked `finished`; the owner drops them later on its own thread.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace skewer {

/// One voice as the mixer sees it.
struct MixVoice {
    VoiceId id = 0;
    std::shared_ptr<const PcmData> pcm;  ///< shared, so the samples outlive the voice
    VoiceSettings settings;
    double position = 0;    ///< play position in clip frames
    bool stopping = false;  ///< fading out after a stop
    float fade = 1;         ///< gain of the stop fade, 1 down to 0
    bool finished = false;  ///< ran out or faded out; mixed no more
};

/// Seconds over which a stopped voice fades to silence.
inline constexpr float kStopFadeSeconds = 0.005f;

/// Gain applied to the sum of the voices: headroom for effects that overlap.
inline constexpr float kMasterGain = 0.8f;
/// Level (share of full scale) up to which the limiter leaves the mix unchanged.
inline constexpr float kLimiterKnee = 0.6f;
/// Level the limiter's output approaches and never exceeds (share of full scale), below the
/// rails of 16-bit output.
inline constexpr float kLimiterCeiling = 0.97f;

/// Returns the soft limiter's output for `level` (full scale 1, either sign): `level` itself up
/// to the knee, above it a smooth bend (no kink at the knee) that levels off at the ceiling.
[[nodiscard]] float SoftLimit(float level);

/// Overwrites `out` (interleaved, `channels` 1 or 2 per frame at `rate` Hz) with the mix of
/// every unfinished voice times kMasterGain through SoftLimit, moving their positions on;
/// `scratch` is reused between calls.
void MixVoices(std::span<MixVoice> voices, std::span<int16_t> out, int channels, int rate,
               std::vector<float>& scratch);

}  // namespace skewer
