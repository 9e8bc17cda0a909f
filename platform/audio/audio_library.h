#pragma once
// AudioLibrary: owns the game's clips and keeps them for as long as it lives (the
// whole run), so Ref<AudioClip> held by components stays valid. Clips are found by name.
//
// Use:
//   AudioLibrary library;
//   AudioClip& thud = library.Add("thud", 44100, 1, SynthBodyFall(seed));
//   if (AudioClip* c = library.Find("thud")) source.SetClip(c);

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace skewer {

class AudioLibrary {
  public:
    AudioLibrary() = default;
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    /// Makes a clip and keeps it; a clip of the same name is replaced only in name lookups.
    AudioClip& Add(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    /// Makes a clip of `frames` frames whose samples are made on first use, and keeps it.
    AudioClip& Add(std::string name, int sampleRate, int channels, size_t frames, SampleMaker make);
    /// Returns the newest clip with this name, or nullptr.
    [[nodiscard]] AudioClip* Find(std::string_view name) const;
    [[nodiscard]] size_t size() const { return clips_.size(); }

  private:
    std::vector<std::unique_ptr<AudioClip>> clips_;
};

}  // namespace skewer
