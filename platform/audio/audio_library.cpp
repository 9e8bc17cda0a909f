/*
 * Stores each clip behind its own pointer, so the references Add returns stay valid when the
 * vector grows. Clips are only appended, so a later position means a newer clip.
 */
#include "platform/audio/audio_library.h"

#include <utility>

namespace skewer {

AudioClip& AudioLibrary::Add(std::string name, int sampleRate, int channels,
                             std::vector<int16_t> samples) {
    clips_.push_back(
        std::make_unique<AudioClip>(std::move(name), sampleRate, channels, std::move(samples)));
    return *clips_.back();
}

AudioClip& AudioLibrary::Add(std::string name, int sampleRate, int channels, size_t frames,
                             SampleMaker make) {
    clips_.push_back(std::make_unique<AudioClip>(std::move(name), sampleRate, channels, frames,
                                                 std::move(make)));
    return *clips_.back();
}

AudioClip* AudioLibrary::Find(std::string_view name) const {
    // Walking from the back lets the newest of several equal names win.
    for (auto it = clips_.rbegin(); it != clips_.rend(); ++it)
        if ((*it)->name() == name) return it->get();
    return nullptr;
}

}  // namespace skewer
