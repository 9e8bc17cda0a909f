#pragma once
// The SDL back end: opens the default audio device at 44100 Hz, 16-bit stereo (SDL converts if
// the hardware differs) and mixes the voices itself on SDL's audio thread (voice_mixer.h).
// The main thread changes the voice list only while holding SDL's device lock, which the audio
// callback runs under, so the two threads never see a half-made change. Voices that ended are
// dropped on the main thread (in Advance and Start), so their samples are released there too.
//
// Use MakeAudioBackend(true) (audio_backend.h), which falls back to the null back end.
// Destroy the back end (its AudioSystem) before SDL_Quit.

#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace skewer {

/// Starts SDL audio and opens the default device; returns nullptr with the reason in `whyNot`
/// when either fails. SDL_AUDIODRIVER picks the driver (e.g. "disk", "dummy") as usual.
[[nodiscard]] std::unique_ptr<AudioBackend> OpenSdlAudioBackend(std::string& whyNot);

}  // namespace skewer
