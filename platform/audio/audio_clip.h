#pragma once
// AudioClip: a named sound held in memory as 16-bit PCM, made at start-up and kept for the run
// (see AudioLibrary). It is an engine Object, so components hold it as Ref<AudioClip>.
//
// Use:
//   auto clip = std::make_unique<AudioClip>("thud", 44100, 1, std::move(samples));
//   float seconds = clip->length();
//
// The samples live in an immutable PcmData shared with every voice that plays them, so a voice
// can never read freed samples, even on the audio thread and even after the clip is gone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace skewer {

/// Interleaved 16-bit samples with their format; never changed once made.
struct PcmData {
    int sampleRate = 44100;        ///< frames per second
    int channels = 1;              ///< samples per frame (1 mono, 2 stereo)
    std::vector<int16_t> samples;  ///< frame after frame, channels interleaved

    /// Returns the number of frames (samples per channel).
    [[nodiscard]] size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
};

class AudioClip final : public Object {
  public:
    /// Makes a clip; throws std::invalid_argument naming the clip when the sample rate or channel
    /// count is not positive or the samples do not fill whole frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    /// Frames per second.
    [[nodiscard]] int sampleRate() const { return pcm_->sampleRate; }
    [[nodiscard]] int channels() const { return pcm_->channels; }
    [[nodiscard]] size_t frameCount() const { return pcm_->frameCount(); }
    /// Returns the length in seconds at normal pitch.
    [[nodiscard]] float length() const;
    /// Returns the interleaved samples.
    [[nodiscard]] std::span<const int16_t> samples() const { return pcm_->samples; }
    /// Returns the shared samples, for the audio back ends.
    [[nodiscard]] const std::shared_ptr<const PcmData>& pcm() const { return pcm_; }

  private:
    std::string name_;
    std::shared_ptr<const PcmData> pcm_;
};

}  // namespace skewer
