#pragma once
// AudioBackend: what plays voices. A voice is one playing of one clip's samples; the audio
// system (AudioSystem) starts, changes and stops voices for the audio sources and asks whether
// they still sound. Two back ends exist:
// - the null back end (null_audio_backend.h) keeps the same state with no sound card, moving
//   play positions on by real frame time;
// - the SDL back end (sdl/sdl_audio_backend.h) opens the default device and mixes the voices
//   itself on SDL's audio thread.
// MakeAudioBackend(true) gives the SDL one when a device opens, else the null one.
//
// Voice ids are unique in the process and never reused, so an id kept from an older back end
// (or one whose voice has ended) simply reads as not playing. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"

namespace skewer {

/// Identity of one voice; 0 is no voice.
using VoiceId = uint64_t;

/// How a voice plays; may change while it plays.
struct VoiceSettings {
    bool loop = false;  ///< start over at the end instead of ending
    float volume = 1;   ///< gain, 0..1
    float pitch = 1;    ///< playback rate factor (2: twice as fast and an octave up), >= 0
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    /// Starts playing `pcm` (at least one frame) from its first frame; returns the voice's id.
    [[nodiscard]] virtual VoiceId Start(std::shared_ptr<const PcmData> pcm,
                                        VoiceSettings settings) = 0;
    /// Stops the voice at once; unknown and ended voices are ignored.
    virtual void Stop(VoiceId voice) = 0;
    /// Changes loop, volume and pitch of a playing voice; others are ignored.
    virtual void Change(VoiceId voice, VoiceSettings settings) = 0;
    /// True while the voice sounds: started, not stopped, and (unless looping) not run out.
    [[nodiscard]] virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Called once a frame with the real seconds the frame lasted.
    virtual void Advance(float realSeconds) = 0;
    /// Returns the number of voices that are playing.
    [[nodiscard]] virtual size_t voiceCount() const = 0;
    /// True when sound really comes out of a device.
    [[nodiscard]] virtual bool hasDevice() const = 0;
    /// False for a back end that only times its voices: it is given clips without samples
    /// (PcmData::silentFrames), so none need be made.
    [[nodiscard]] virtual bool needsSamples() const { return true; }

  protected:
    /// Returns a new voice id, unique in the process.
    [[nodiscard]] static VoiceId NewVoiceId();
};

/// Makes the back end for the game: with `wantDevice` the SDL one on the default device
/// (44100 Hz, 16-bit stereo); when no device can be opened one debug line says why and the null
/// back end is returned, so the game goes on silently. Without `wantDevice`: the null one.
[[nodiscard]] std::unique_ptr<AudioBackend> MakeAudioBackend(bool wantDevice);

}  // namespace skewer
