/*
 * Routes each sound through PlayOn, with effects taking the pool's sources in rotation and music
 * keeping to its own source.
 */
#include "level_flow/sound_manager.h"

#include <utility>

#include "platform/core/check.h"
#include "platform/core/engine.h"

namespace skewer {

Ref<SoundManager> SoundManager::Instance;

void SoundManager::OnCreated() {
    if (!Instance) {
        Instance = this;
        MarkPersistent(object());
    } else if (Instance.get() != this) {
        // Reached only by a second object; a repeated call on the kept instance changes nothing.
        Destroy(object());
    }
}

void SoundManager::Play(Ref<AudioClip> clip, bool loop) {
    SKEWER_CHECK(!EffectsSources.empty(), "SoundManager needs at least one effect source");
    PlayOn(*EffectsSources[static_cast<size_t>(effectSourceIdx)], std::move(clip), loop);
    // Wraps at the pool's size: with three sources the index runs 0, 1, 2, 0.
    if (++effectSourceIdx >= static_cast<int>(EffectsSources.size())) effectSourceIdx = 0;
}

void SoundManager::PlayMusic(Ref<AudioClip> clip, bool loop) {
    PlayOn(*MusicSource, std::move(clip), loop);
}

void SoundManager::PlayOn(AudioSource& source, Ref<AudioClip> clip, bool loop) {
    // The loop flag is set after the start, so it applies to the sound just started.
    source.SetClip(std::move(clip));
    source.Play();
    source.SetLoop(loop);
}

}  // namespace skewer
