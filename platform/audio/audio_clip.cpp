#include "platform/audio/audio_clip.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

namespace skewer {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)) {
    if (sampleRate <= 0 || channels <= 0) {
        throw std::invalid_argument(
            fmt::format("Audio clip '{}': sample rate {} and channel count "
                        "{} must both be positive",
                        name_, sampleRate, channels));
    }
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        throw std::invalid_argument(
            fmt::format("Audio clip '{}': {} samples do not fill whole frames of {} channels",
                        name_, samples.size(), channels));
    }
    pcm_ = std::make_shared<const PcmData>(PcmData{sampleRate, channels, std::move(samples)});
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(frameCount()) / sampleRate());
}

}  // namespace skewer
