/*
 * Builds clips from ready samples or from a frame count and a maker, and rejects bad formats by
 * throwing. Both constructors fill timing_, which the format and length getters read, so those
 * never cause samples to be made. pcm_ is set at once in the first case and by the first pcm()
 * call in the second.
 */
#include "platform/audio/audio_clip.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

namespace skewer {

namespace {

void CheckFormat(const std::string& name, int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) {
        throw std::invalid_argument(
            fmt::format("Audio clip '{}': sample rate {} and channel count "
                        "{} must both be positive",
                        name, sampleRate, channels));
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)) {
    CheckFormat(name_, sampleRate, channels);
    // CheckFormat has already ruled out zero channels, so the remainder is defined; 5 samples in 2
    // channels leave 1 over and throw.
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        throw std::invalid_argument(
            fmt::format("Audio clip '{}': {} samples do not fill whole frames of {} channels",
                        name_, samples.size(), channels));
    }
    pcm_ = std::make_shared<const PcmData>(PcmData{sampleRate, channels, std::move(samples)});
    timing_ = std::make_shared<const PcmData>(PcmData{
        .sampleRate = sampleRate, .channels = channels, .silentFrames = pcm_->frameCount()});
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames,
                     SampleMaker make)
    : name_(std::move(name)), make_(std::move(make)) {
    CheckFormat(name_, sampleRate, channels);
    timing_ = std::make_shared<const PcmData>(
        PcmData{.sampleRate = sampleRate, .channels = channels, .silentFrames = frames});
}

const std::shared_ptr<const PcmData>& AudioClip::pcm() const {
    if (!pcm_) {
        std::vector<int16_t> samples = make_ ? make_() : std::vector<int16_t>{};
        // The maker has done its work, so dropping it frees whatever it captured.
        make_ = nullptr;
        // 100 stereo frames call for 200 samples.
        const size_t expected = timing_->frameCount() * static_cast<size_t>(channels());
        if (samples.size() != expected)
            throw std::logic_error(fmt::format("Audio clip '{}': made {} samples, not {}", name_,
                                               samples.size(), expected));
        pcm_ =
            std::make_shared<const PcmData>(PcmData{sampleRate(), channels(), std::move(samples)});
    }
    return pcm_;
}

float AudioClip::length() const {
    // Divides in double and narrows last, so large frame counts are not rounded first; 66150
    // frames at 44100 give 1.5 seconds.
    return static_cast<float>(static_cast<double>(frameCount()) / sampleRate());
}

}  // namespace skewer
