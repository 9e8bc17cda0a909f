#pragma once
// AudioClip: a named sound held in memory as 16-bit PCM, kept for the run (see AudioLibrary).
// It is an engine Object, so components hold it as Ref<AudioClip>.
//
// Use:
//   auto clip = std::make_unique<AudioClip>("thud", 44100, 1, std::move(samples));
//   float seconds = clip->length();
//
// The samples live in an immutable PcmData shared with every voice that plays them, so a voice
// can never read freed samples, even on the audio thread and even after the clip is gone.
// A clip may also be made from its length and a maker of its samples: they are made the first
// time they are asked for (a headless run, whose back end only times its voices, never asks).

#include <cstddef>
#include <cstdint>
#include <functional>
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
    /// With no samples: the number of frames it stands for (the timing of a clip whose samples
    /// were not made, for back ends that play nothing).
    size_t silentFrames = 0;

    /// Returns the number of frames (samples per channel).
    [[nodiscard]] size_t frameCount() const {
        if (samples.empty()) return silentFrames;
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
};

/// Makes the interleaved samples of a clip when they are first needed.
using SampleMaker = std::function<std::vector<int16_t>()>;

class AudioClip final : public Object {
  public:
    /// Makes a clip; throws std::invalid_argument naming the clip when the sample rate or channel
    /// count is not positive or the samples do not fill whole frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    /// Makes a clip of `frames` frames whose samples `make` makes on first use; the same
    /// checks, and std::logic_error naming the clip if `make` gives another length.
    AudioClip(std::string name, int sampleRate, int channels, size_t frames, SampleMaker make);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    /// Frames per second.
    [[nodiscard]] int sampleRate() const { return timing_->sampleRate; }
    [[nodiscard]] int channels() const { return timing_->channels; }
    [[nodiscard]] size_t frameCount() const { return timing_->frameCount(); }
    /// Returns the length in seconds at normal pitch.
    [[nodiscard]] float length() const;
    /// Returns the interleaved samples (made now if they were not yet).
    [[nodiscard]] std::span<const int16_t> samples() const { return pcm()->samples; }
    /// Returns the shared samples, for the audio back ends (made now if they were not yet).
    [[nodiscard]] const std::shared_ptr<const PcmData>& pcm() const;
    /// Returns the clip's format and length without samples, for back ends that play nothing.
    [[nodiscard]] const std::shared_ptr<const PcmData>& timing() const { return timing_; }
    /// True once the samples exist.
    [[nodiscard]] bool made() const { return pcm_ != nullptr; }

  private:
    std::string name_;
    std::shared_ptr<const PcmData> timing_;
    mutable std::shared_ptr<const PcmData> pcm_;  // made on first use from make_
    mutable SampleMaker make_;
};

}  // namespace skewer
