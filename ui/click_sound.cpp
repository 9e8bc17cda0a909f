/*
 * Subscribes to its own object's Button at creation; without a Button, sound manager or clip,
 * nothing plays.
 */
#include "ui/click_sound.h"

#include "level_flow/sound_manager.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"

namespace skewer {

void ClickSound::OnCreated() {
    if (auto* button = object().GetComponent<Button>())
        button->onClick.Add(this, &ClickSound::Play);
}

void ClickSound::Play() {
    if (SoundManager* sound = SoundManager::Instance.get(); sound && clip) sound->Play(clip, false);
}

}  // namespace skewer
