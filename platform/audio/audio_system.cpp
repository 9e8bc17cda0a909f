/*
 * Forwards voice requests to the single back end it owns and keeps voice 0 away from it, so a
 * caller may pass on whatever Start returned without checking.
 */
#include "platform/audio/audio_system.h"

#include <utility>

#include "platform/core/check.h"

namespace skewer {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : FrameService(ServicePlace::kSound), backend_(std::move(backend)) {
    // Checked once here, because the later calls dereference backend_ without a test.
    SKEWER_CHECK(backend_, "an audio system needs a back end");
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Current() {
    AudioSystem* current = CurrentService<AudioSystem>::Get();
    SKEWER_CHECK(current, "no audio system installed");
    return *current;
}

bool AudioSystem::HasCurrent() {
    return CurrentService<AudioSystem>::Get() != nullptr;
}

VoiceId AudioSystem::Start(const AudioClip& clip, VoiceSettings settings) {
    if (clip.frameCount() == 0) return 0;
    // The null back end reads only a clip's frame count and sample rate, so it is handed timing()
    // and pcm() is not called.
    return backend_->Start(backend_->needsSamples() ? clip.pcm() : clip.timing(), settings);
}

void AudioSystem::Stop(VoiceId voice) {
    if (voice != 0) backend_->Stop(voice);
}

void AudioSystem::Change(VoiceId voice, VoiceSettings settings) {
    if (voice != 0) backend_->Change(voice, settings);
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
    return voice != 0 && backend_->IsPlaying(voice);
}

void AudioSystem::OnAdvanceTime(float /*deltaTime*/, float unscaledDeltaTime) {
    backend_->Advance(unscaledDeltaTime);
}

}  // namespace skewer
