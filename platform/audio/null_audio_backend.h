#pragma once
// NullAudioBackend: plays voices without a sound card. Each voice's play position moves on by
// real frame time times its pitch in Advance (called by AudioSystem from the engine's time step
// with unscaled time, so sound keeps its speed in slow motion); a voice that is not looping ends
// when its position reaches the clip's end. The first Advance after a Start leaves that voice
// where it is: the time it reports had passed before the voice started (a sound played in a
// frame's update is first moved on in the next frame).
//
// Use: AudioSystem audio(std::make_unique<NullAudioBackend>());

#include <vector>

#include "platform/audio/audio_backend.h"

namespace skewer {

class NullAudioBackend final : public AudioBackend {
  public:
    [[nodiscard]] VoiceId Start(std::shared_ptr<const PcmData> pcm,
                                VoiceSettings settings) override;
    void Stop(VoiceId voice) override;
    void Change(VoiceId voice, VoiceSettings settings) override;
    [[nodiscard]] bool IsPlaying(VoiceId voice) const override;
    void Advance(float realSeconds) override;
    [[nodiscard]] size_t voiceCount() const override { return voices_.size(); }
    [[nodiscard]] bool hasDevice() const override { return false; }
    [[nodiscard]] bool needsSamples() const override { return false; }

    /// Returns the voice's play position in seconds of the clip, or -1 when it is not playing.
    [[nodiscard]] double position(VoiceId voice) const;

  private:
    struct Voice {
        VoiceId id;
        double frame;   // play position in clip frames
        double frames;  // clip length in frames
        int sampleRate;
        VoiceSettings settings;
        bool fresh;  // started since the last Advance
    };
    std::vector<Voice> voices_;
};

}  // namespace skewer
