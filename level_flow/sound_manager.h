#pragma once
// SoundManager: the one place that plays audio. Effects go to a small fixed pool of audio
// sources, used in turn; music goes to its own source. A persistent singleton: the first one
// made lives for the process (sounds carry on across level reloads), and a copy in a scene loaded
// later destroys its own scene object when it is created.
//
// Use:
//   SoundManager::Instance->Play(clip, false);
//
// The sources are configured with the scene (volume, pitch, spatial settings); the manager only
// assigns clips, starts them and sets their loop flag. When an effect's turn reaches a source that
// is still playing, that sound is cut off: at most as many effects overlap as there are sources,
// and the oldest gives way. Main thread only.

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace skewer {

class SoundManager : public ComponentOf<SoundManager> {
  public:
    /// Sources effects are played on, in turn; at least one (scene data).
    std::vector<Ref<AudioSource>> EffectsSources;
    /// Source music is played on (scene data).
    Ref<AudioSource> MusicSource;

    /// The one live instance; reads as absent once its object is destroyed (so each test's
    /// engine teardown clears it).
    static Ref<SoundManager> Instance;

    /// Plays `clip` from its start on the next effect source, then sets that source's loop flag.
    void Play(Ref<AudioClip> clip, bool loop);
    /// Plays `clip` from its start on the music source, replacing what was playing there.
    void PlayMusic(Ref<AudioClip> clip, bool loop);

    /// Returns the index in EffectsSources of the source the next effect will use.
    [[nodiscard]] int nextEffectSource() const { return effectSourceIdx; }

    /// Keeps the first instance alive across scene loads; a later copy destroys its object.
    void OnCreated() override;

  private:
    static void PlayOn(AudioSource& source, Ref<AudioClip> clip, bool loop);

    int effectSourceIdx = 0;
};

}  // namespace skewer
