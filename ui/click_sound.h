#pragma once
// ClickSound: plays the interface's click when the Button on its element is clicked, through
// the SoundManager (so the sound toggle mutes it with the other effects).
//
// Use:
//   button.object().AddComponent<ClickSound>().clip = clickClip;

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace skewer {

class ClickSound : public ComponentOf<ClickSound> {
  public:
    /// Scene data: the sound of a click.
    Ref<AudioClip> clip;

    /// Hears the Button on the same element.
    void OnCreated() override;

  private:
    void Play();
};

}  // namespace skewer
