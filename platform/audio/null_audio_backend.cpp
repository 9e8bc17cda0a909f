/*
 * Keeps a list of voices and counts their positions in clip frames, without reading a sample.
 * Start adds a voice, Advance moves it on and drops it once it has run out, and a voice counts as
 * playing exactly while it is in the list.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace skewer {

VoiceId NullAudioBackend::Start(std::shared_ptr<const PcmData> pcm, VoiceSettings settings) {
    const VoiceId id = NewVoiceId();
    voices_.push_back(
        {id, 0.0, static_cast<double>(pcm->frameCount()), pcm->sampleRate, settings, true});
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::Change(VoiceId voice, VoiceSettings settings) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    if (it != voices_.end()) it->settings = settings;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    return std::find_if(voices_.begin(), voices_.end(),
                        [voice](const Voice& v) { return v.id == voice; }) != voices_.end();
}

void NullAudioBackend::Advance(float realSeconds) {
    for (Voice& v : voices_) {
        if (v.fresh) {
            v.fresh = false;
            continue;
        }
        v.frame += static_cast<double>(realSeconds) * v.sampleRate * v.settings.pitch;
        // Wrapping keeps the overshoot: a looping clip of 1000 frames that reaches 1050 goes on
        // from 50. An empty clip is left alone, since fmod by 0 gives NaN, which fails the
        // comparison below and would keep the voice forever.
        if (v.frame >= v.frames && v.settings.loop && v.frames > 0)
            v.frame = std::fmod(v.frame, v.frames);
    }
    std::erase_if(voices_, [](const Voice& v) { return v.frame >= v.frames; });
}

double NullAudioBackend::position(VoiceId voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    return it != voices_.end() ? it->frame / it->sampleRate : -1.0;
}

}  // namespace skewer
