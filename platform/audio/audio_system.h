#pragma once
// AudioSystem: the engine service that audio sources play through. It owns one back end
// (null or SDL, see audio_backend.h) and, once a frame, lets it move on by the frame's real
// (unscaled) time in the time step, after the tweens, so sound keeps its speed when the game's time
// scale changes. The newest one alive is Current().
//
// Use (start-up):
//   AudioSystem audio(MakeAudioBackend(true));   // make it before the engine's objects,
//   engine.AddService(audio);                    // so it outlives their audio sources
// Components do not call it directly: AudioSource does. Main thread only.

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/current_service.h"
#include "platform/core/frame_service.h"

namespace skewer {

class AudioSystem final : public FrameService {
  public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Returns the newest one alive (see current_service.h); there must be one.
    [[nodiscard]] static AudioSystem& Current();
    [[nodiscard]] static bool HasCurrent();

    /// Starts playing `clip` from its beginning; returns 0 (no voice) for a clip with no frames.
    [[nodiscard]] VoiceId Start(const AudioClip& clip, VoiceSettings settings);
    /// Stops a voice; unknown and ended voices are ignored.
    void Stop(VoiceId voice);
    /// Changes loop, volume and pitch of a playing voice.
    void Change(VoiceId voice, VoiceSettings settings);
    /// True while the voice sounds.
    [[nodiscard]] bool IsPlaying(VoiceId voice) const;

    [[nodiscard]] AudioBackend& backend() const { return *backend_; }

    /// Moves the back end on by the frame's real time.
    void OnAdvanceTime(float deltaTime, float unscaledDeltaTime) override;

  private:
    std::unique_ptr<AudioBackend> backend_;
    CurrentService<AudioSystem>::Registration registration_{*this};
};

}  // namespace skewer
