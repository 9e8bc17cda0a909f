/*
 * Keeps the settings and the id of one voice, and passes them to the current AudioSystem. A
 * nonzero id may belong to a voice that has run out, so isPlaying asks the system.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"

namespace skewer {
namespace {

constexpr float kMaxPitch = 3.0f;

}  // namespace

void AudioSource::SetClip(Ref<AudioClip> clip) {
    // Setting the same clip again leaves its sound playing.
    if (clip == clip_) return;
    Stop();
    clip_ = clip;
}

void AudioSource::SetLoop(bool loop) {
    settings_.loop = loop;
    Push();
}

void AudioSource::SetVolume(float volume) {
    settings_.volume = std::clamp(volume, 0.0f, 1.0f);
    Push();
}

void AudioSource::SetPitch(float pitch) {
    settings_.pitch = std::clamp(pitch, 0.0f, kMaxPitch);
    Push();
}

void AudioSource::Play() {
    // Comes before the checks, so the old voice is let go even when no new one can start.
    Stop();
    const AudioClip* clip = clip_.get();
    if (!clip || !isLive() || !AudioSystem::HasCurrent()) return;
    voice_.id = AudioSystem::Current().Start(*clip, settings_);
}

void AudioSource::Stop() {
    if (voice_.id != 0 && AudioSystem::HasCurrent()) AudioSystem::Current().Stop(voice_.id);
    voice_.id = 0;
}

bool AudioSource::isPlaying() const {
    return voice_.id != 0 && AudioSystem::HasCurrent() &&
           AudioSystem::Current().IsPlaying(voice_.id);
}

void AudioSource::Push() {
    if (voice_.id != 0 && AudioSystem::HasCurrent())
        AudioSystem::Current().Change(voice_.id, settings_);
}

}  // namespace skewer
