// The software mixer: gain, resampling by pitch and rate, looping, the stop fade, and clamping
// of loud mixes.
#include "platform/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio_test_support.h"

namespace skewer {
namespace {

constexpr int kRate = 8000;

std::shared_ptr<const PcmData> Constant(int16_t value, size_t frames, int rate = kRate,
                                        int channels = 1) {
    return std::make_shared<const PcmData>(
        PcmData{rate, channels, std::vector<int16_t>(frames * channels, value)});
}

MixVoice VoiceOf(std::shared_ptr<const PcmData> pcm, VoiceSettings settings = {}) {
    MixVoice v;
    v.id = 1;
    v.pcm = std::move(pcm);
    v.settings = settings;
    return v;
}

// Mixes `frames` stereo frames of the voices and returns them.
std::vector<int16_t> Mix(std::vector<MixVoice>& voices, size_t frames) {
    std::vector<int16_t> out(frames * 2, 1234);  // garbage that must be overwritten
    std::vector<float> scratch;
    MixVoices(voices, out, 2, kRate, scratch);
    return out;
}

// Returns how many leading stereo frames are not silent.
size_t SoundingFrames(const std::vector<int16_t>& out) {
    size_t last = 0;
    for (size_t f = 0; f < out.size() / 2; ++f)
        if (out[f * 2] != 0 || out[f * 2 + 1] != 0) last = f + 1;
    return last;
}

TEST(VoiceMixer, NoVoicesGiveSilence) {
    std::vector<MixVoice> none;
    EXPECT_EQ(test::Peak(Mix(none, 64)), 0);
}

TEST(VoiceMixer, VolumeScalesAMonoClipOnBothChannels) {
    std::vector<MixVoice> voices{VoiceOf(Constant(16384, 100), {.volume = 0.5f})};
    const auto out = Mix(voices, 50);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], 8192, 2) << i;
    EXPECT_FALSE(voices[0].finished);
}

TEST(VoiceMixer, StereoClipsKeepTheirSides) {
    auto pcm = std::make_shared<const PcmData>(PcmData{kRate, 2, {1000, -2000, 1000, -2000}});
    std::vector<MixVoice> voices{VoiceOf(pcm)};
    const auto out = Mix(voices, 1);
    EXPECT_NEAR(out[0], 1000, 2);
    EXPECT_NEAR(out[1], -2000, 2);
}

TEST(VoiceMixer, AClipLastsItsFramesOverPitchTimesTheRateRatio) {
    struct Case {
        int clipRate;
        float pitch;
        size_t outFrames;  // output frames the 100-frame clip fills
    };
    for (const Case c : {Case{kRate, 1, 100}, Case{kRate, 2, 50}, Case{kRate, 0.5f, 200},
                         Case{kRate / 2, 1, 200}, Case{kRate * 2, 1, 50}}) {
        SCOPED_TRACE("clip rate " + std::to_string(c.clipRate) + ", pitch " +
                     std::to_string(c.pitch));
        std::vector<MixVoice> voices{VoiceOf(Constant(10000, 100, c.clipRate), {.pitch = c.pitch})};
        const auto out = Mix(voices, 400);
        EXPECT_TRUE(voices[0].finished);
        // The last frame fades to silence towards the missing next frame.
        EXPECT_NEAR(static_cast<double>(SoundingFrames(out)), static_cast<double>(c.outFrames),
                    1.0);
    }
}

TEST(VoiceMixer, ALoopingVoicePlaysOnAcrossBlocks) {
    std::vector<MixVoice> voices{VoiceOf(Constant(10000, 30), {.loop = true})};
    for (int block = 0; block < 3; ++block) {
        const auto out = Mix(voices, 64);
        EXPECT_EQ(SoundingFrames(out), 64u) << block;
        EXPECT_GT(*std::ranges::min_element(out), 9000) << "no gap at the loop point";
    }
    EXPECT_FALSE(voices[0].finished);
}

TEST(VoiceMixer, AStoppedVoiceFadesOutWithinTheFadeTimeAndEnds) {
    std::vector<MixVoice> voices{VoiceOf(Constant(20000, 10000))};
    Mix(voices, 10);
    voices[0].stopping = true;
    const auto out = Mix(voices, 200);
    const size_t fadeFrames = static_cast<size_t>(kStopFadeSeconds * kRate);
    EXPECT_TRUE(voices[0].finished);
    EXPECT_LE(SoundingFrames(out), fadeFrames + 1);
    EXPECT_GT(out[0], 15000) << "the fade starts at full level";
    for (size_t f = 1; f < SoundingFrames(out); ++f) EXPECT_LE(out[f * 2], out[f * 2 - 2]);
}

TEST(VoiceMixer, LoudMixesClampInsteadOfWrapping) {
    std::vector<MixVoice> voices{VoiceOf(Constant(30000, 100)), VoiceOf(Constant(30000, 100)),
                                 VoiceOf(Constant(-30000, 100), {.volume = 0.1f})};
    const auto out = Mix(voices, 10);
    for (int16_t s : out) EXPECT_EQ(s, 32767);
}

TEST(VoiceMixer, FinishedVoicesAreNotMixedAgain) {
    std::vector<MixVoice> voices{VoiceOf(Constant(10000, 100))};
    voices[0].finished = true;
    EXPECT_EQ(test::Peak(Mix(voices, 20)), 0);
}

}  // namespace
}  // namespace skewer
