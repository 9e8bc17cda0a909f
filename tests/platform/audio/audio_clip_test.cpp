// Clips: length from frames and rate, frames from interleaved channels, and a clear message
// naming the clip for a malformed one.
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/audio/audio_library.h"
#include "platform/core/ref.h"

namespace skewer {
namespace {

// Builds clips from silent samples and checks their derived sizes, their refusal of bad formats
// and their lifetime inside a library. A frame holds one sample per channel, so 4000 samples at
// rate 8000 last 0.5 s in mono but 0.25 s in stereo. The library owns what Add returns, and a Ref
// observes a clip without keeping it alive after the library has gone.
TEST(AudioClip, LengthCountsFramesNotSamples) {
    const AudioClip mono("mono", 8000, 1, std::vector<int16_t>(4000));
    EXPECT_EQ(mono.frameCount(), 4000u);
    EXPECT_FLOAT_EQ(mono.length(), 0.5f);

    const AudioClip stereo("stereo", 8000, 2, std::vector<int16_t>(4000));
    EXPECT_EQ(stereo.frameCount(), 2000u);
    EXPECT_FLOAT_EQ(stereo.length(), 0.25f);
}

TEST(AudioClip, MalformedClipsAreRefusedWithTheirName) {
    struct Case {
        int rate, channels;
        size_t samples;
    };
    // Each case breaks one rule: no rate, no channels, or 11 samples that cannot fill whole
    // two-channel frames.
    for (const Case c : {Case{0, 1, 10}, Case{44100, 0, 10}, Case{44100, 2, 11}}) {
        try {
            AudioClip clip("cry.raw", c.rate, c.channels, std::vector<int16_t>(c.samples));
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << "accepted rate " << c.rate << ", channels " << c.channels;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("cry.raw"), std::string::npos) << e.what();
        }
    }
}

TEST(AudioLibrary, KeepsClipsAliveAndFindsTheNewestByName) {
    AudioLibrary library;
    AudioClip& first = library.Add("hit", 100, 1, std::vector<int16_t>(10));
    const Ref<AudioClip> ref = first;
    AudioClip& second = library.Add("hit", 100, 1, std::vector<int16_t>(20));
    EXPECT_EQ(library.Find("hit"), &second);
    EXPECT_EQ(library.Find("miss"), nullptr);
    EXPECT_EQ(ref.get(), &first) << "a replaced clip stays alive for those that hold it";
}

TEST(AudioLibrary, RefsToClipsTestFalseOnceTheLibraryIsGone) {
    // Declared outside the block so that it outlives the library and can be tested afterwards.
    Ref<AudioClip> ref;
    {
        AudioLibrary library;
        ref = library.Add("hit", 100, 1, std::vector<int16_t>(10));
        EXPECT_TRUE(ref);
    }
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace skewer
