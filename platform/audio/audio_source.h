#pragma once
// AudioSource: a component that plays one clip at a time through the current AudioSystem.
// Its settings (clip, loop, volume, pitch) are set with the scene; changes to loop, volume and
// pitch apply to the sound already playing.
//
// Use:
//   auto& source = object.AddComponent<AudioSource>();
//   source.SetVolume(0.8f);
//   source.SetClip(clip);
//   source.Play();            // from the beginning; cuts off and restarts a playing sound
//   source.SetLoop(true);     // the playing sound now loops
//   if (!source.isPlaying()) source.Play();
//
// A sound that does not loop stops playing when its clip has run out (after length / pitch
// seconds of real time). A source stops its sound when it is disabled, its object deactivated
// or destroyed. Without an audio system, or while the source is not live, Play does nothing.
// A template copy of a source copies its settings, not its playing sound.

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace skewer {

class AudioSource final : public ComponentOf<AudioSource> {
  public:
    [[nodiscard]] const Ref<AudioClip>& clip() const { return clip_; }
    /// Sets the clip that Play plays; a different clip stops the sound that is playing.
    void SetClip(Ref<AudioClip> clip);
    [[nodiscard]] bool loop() const { return settings_.loop; }
    void SetLoop(bool loop);
    /// Gain 0..1.
    [[nodiscard]] float volume() const { return settings_.volume; }
    /// Sets the gain, clamped to 0..1.
    void SetVolume(float volume);
    /// Playback rate factor: 2 plays twice as fast, an octave higher.
    [[nodiscard]] float pitch() const { return settings_.pitch; }
    /// Sets the playback rate factor, clamped to 0..3.
    void SetPitch(float pitch);

    /// Plays the clip from its beginning, cutting off a sound that is playing.
    void Play();
    /// Stops the sound; nothing happens when none is playing.
    void Stop();
    /// True while the clip sounds (for a clip that does not loop, until it has run out).
    [[nodiscard]] bool isPlaying() const;

    void OnDisabled() override { Stop(); }

  private:
    // The voice of the playing sound; copies start with none.
    struct Voice {
        VoiceId id = 0;
        Voice() = default;
        Voice(const Voice&) {}
        Voice& operator=(const Voice&) {
            id = 0;
            return *this;
        }
    };
    // Sends the settings to the playing sound.
    void Push();

    Ref<AudioClip> clip_;
    VoiceSettings settings_;
    Voice voice_;
};

}  // namespace skewer
