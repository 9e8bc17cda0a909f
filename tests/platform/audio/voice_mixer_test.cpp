// The software mixer: gain, resampling by pitch and rate, looping, the stop fade, and the
// master gain and soft limiter that keep overlapping effects from clipping.
#include "platform/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/synth.h"

namespace skewer {
namespace {

// Feeds voices straight into MixVoices, with no device or thread, and inspects the interleaved
// stereo output and each voice's finished flag. Constant builds flat clips whose gain can be read
// off any output sample, VoiceOf wraps them and Mix renders one block at kRate. Playback state
// stays in the voices, so mixing the same vector again continues where the last block ended; the
// looping and stopping tests depend on that. The later tests check SoftLimit by itself and mix
// synthesised effects at kSynthRate.
constexpr int kRate = 8000;

// Interpolating between equal frames gives the same value again, so resampling does not disturb
// the level a test expects. The samples are interleaved, hence frames * channels of them.
std::shared_ptr<const PcmData> Constant(int16_t value, size_t frames, int rate = kRate,
                                        int channels = 1) {
    return std::make_shared<const PcmData>(
        PcmData{rate, channels, std::vector<int16_t>(frames * channels, value)});
}

// Each voice gets id 1, even when a test mixes several, so these tests tell voices apart by their
// place in the vector.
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
    // The scratch buffer starts empty on each call, so the mixer cannot count on the caller having
    // sized it.
    std::vector<float> scratch;
    MixVoices(voices, out, 2, kRate, scratch);
    return out;
}

// Returns how many leading stereo frames are not silent.
size_t SoundingFrames(const std::vector<int16_t>& out) {
    // Holds one past the last frame with sound in either channel, so a silent gap before that
    // frame is counted too: sound in frames 0 and 5 alone gives 6.
    size_t last = 0;
    for (size_t f = 0; f < out.size() / 2; ++f)
        if (out[f * 2] != 0 || out[f * 2 + 1] != 0) last = f + 1;
    return last;
}

TEST(VoiceMixer, NoVoicesGiveSilence) {
    std::vector<MixVoice> none;
    EXPECT_EQ(test::Peak(Mix(none, 64)), 0);
}

TEST(VoiceMixer, VolumeAndTheMasterGainScaleAMonoClipOnBothChannels) {
    for (const float volume : {1.0f, 0.5f, 0.0f}) {
        std::vector<MixVoice> voices{VoiceOf(Constant(16384, 100), {.volume = volume})};
        const auto out = Mix(voices, 50);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], 16384 * volume * kMasterGain, 2) << "volume " << volume;
        // Only 50 of the 100 frames were consumed. This holds at volume 0 as well: a muted voice
        // keeps its place and does not count as finished.
        EXPECT_FALSE(voices[0].finished);
    }
}

TEST(VoiceMixer, StereoClipsKeepTheirSides) {
    // Two stereo frames, left 1000 and right -2000. The opposite signs and unequal sizes would
    // expose swapped or blended channels.
    auto pcm = std::make_shared<const PcmData>(PcmData{kRate, 2, {1000, -2000, 1000, -2000}});
    std::vector<MixVoice> voices{VoiceOf(pcm)};
    const auto out = Mix(voices, 1);
    EXPECT_NEAR(out[0], 1000 * kMasterGain, 2);
    EXPECT_NEAR(out[1], -2000 * kMasterGain, 2);
}

TEST(VoiceMixer, AClipLastsItsFramesOverPitchTimesTheRateRatio) {
    struct Case {
        int clipRate;
        float pitch;
        size_t outFrames;  // output frames the 100-frame clip fills
    };
    // The expected length is 100 / pitch * kRate / clipRate. A clip at half the output rate gives
    // 100 / 1 * 8000 / 4000 = 200 frames, and pitch 2 at equal rates gives 50.
    for (const Case c : {Case{kRate, 1, 100}, Case{kRate, 2, 50}, Case{kRate, 0.5f, 200},
                         Case{kRate / 2, 1, 200}, Case{kRate * 2, 1, 50}}) {
        SCOPED_TRACE("clip rate " + std::to_string(c.clipRate) + ", pitch " +
                     std::to_string(c.pitch));
        std::vector<MixVoice> voices{VoiceOf(Constant(10000, 100, c.clipRate), {.pitch = c.pitch})};
        // 400 frames is twice the longest case, so each clip runs out within this one block.
        const auto out = Mix(voices, 400);
        EXPECT_TRUE(voices[0].finished);
        // The last frame fades to silence towards the missing next frame.
        EXPECT_NEAR(static_cast<double>(SoundingFrames(out)), static_cast<double>(c.outFrames),
                    1.0);
    }
}

TEST(VoiceMixer, ALoopingVoicePlaysOnAcrossBlocks) {
    // The 30-frame loop does not divide the 64-frame block: the first block wraps at frames 30 and
    // 60 and stops 4 frames into the clip. The next block must resume from there.
    std::vector<MixVoice> voices{VoiceOf(Constant(10000, 30), {.loop = true})};
    for (int block = 0; block < 3; ++block) {
        const auto out = Mix(voices, 64);
        EXPECT_EQ(SoundingFrames(out), 64u) << block;
        // The minimum covers both channels of the whole block, so a single frame that dipped at
        // the wrap would fail. A looping voice has to blend its last frame into the first one, not
        // into silence.
        EXPECT_GT(*std::ranges::min_element(out), 9000 * kMasterGain) << "no gap at the loop point";
    }
    EXPECT_FALSE(voices[0].finished);
}

TEST(VoiceMixer, AStoppedVoiceFadesOutWithinTheFadeTimeAndEnds) {
    // The clip is far longer than the 210 frames mixed here, so the voice can finish only through
    // the fade, not by running out.
    std::vector<MixVoice> voices{VoiceOf(Constant(20000, 10000))};
    Mix(voices, 10);
    voices[0].stopping = true;
    const auto out = Mix(voices, 200);
    const size_t fadeFrames = static_cast<size_t>(kStopFadeSeconds * kRate);
    EXPECT_TRUE(voices[0].finished);
    // The extra frame allows for the cast above, which drops any fraction of a frame.
    EXPECT_LE(SoundingFrames(out), fadeFrames + 1);
    EXPECT_GT(out[0], 15000) << "the fade starts at full level";
    // Compares each left sample with the one a frame earlier: the level may hold but must not rise
    // during the fade.
    for (size_t f = 1; f < SoundingFrames(out); ++f) EXPECT_LE(out[f * 2], out[f * 2 - 2]);
}

TEST(VoiceMixer, LoudMixesBendBelowFullScaleWithoutWrapping) {
    for (const int16_t level : {int16_t{30000}, int16_t{-30000}}) {
        // Before the master gain the voices add up to 30000 + 30000 - 3000 = 57000, beyond the
        // 16-bit range. Wrapped into 16 bits that would be -8536, which is why the sign is checked
        // along with the size.
        std::vector<MixVoice> voices{
            VoiceOf(Constant(level, 100)), VoiceOf(Constant(level, 100)),
            VoiceOf(Constant(static_cast<int16_t>(-level), 100), {.volume = 0.1f})};
        for (int16_t s : Mix(voices, 10)) {
            EXPECT_GT(std::abs(s), 30000) << "still loud";
            EXPECT_LT(std::abs(s), 32767) << "not clipped";
            EXPECT_EQ(s > 0, level > 0) << "not wrapped";
        }
    }
}

TEST(VoiceMixer, SoftLimitPassesQuietLevelsAndBendsLoudOnesSmoothlyBelowTheCeiling) {
    // The comparison is exact: up to and including the knee the limiter must return its input
    // untouched, not merely something close.
    for (const float level : {0.0f, 0.25f, -0.5f, kLimiterKnee, -kLimiterKnee})
        EXPECT_EQ(SoftLimit(level), level);
    // Just above the knee the slope is still 1: no kink to hear.
    EXPECT_NEAR(SoftLimit(kLimiterKnee + 0.01f), kLimiterKnee + 0.01f, 1e-3f);
    // Ordinary loud levels must still differ after bending. The loop below accepts equal outputs,
    // because at huge inputs float rounding can flatten the curve onto the ceiling.
    EXPECT_LT(SoftLimit(0.9f), SoftLimit(1.0f));
    float last = kLimiterKnee;
    for (const float level : {0.7f, 0.9f, 1.0f, 1.5f, 3.0f, 100.0f, 1e9f}) {
        const float out = SoftLimit(level);
        EXPECT_GE(out, last) << level;  // louder in, not quieter out
        EXPECT_LE(out, kLimiterCeiling) << level;
        // The curve is mirrored around zero, so positive and negative peaks bend alike.
        EXPECT_EQ(SoftLimit(-level), -out) << level;
        last = out;
    }
}

// The game's own effects at full volume, started together as a cry meets the shield's clang.
TEST(VoiceMixer, OverlappingEffectsNeverReachFullScale) {
    auto pcm = [](std::vector<int16_t> s) {
        return std::make_shared<const PcmData>(PcmData{kSynthRate, 1, std::move(s)});
    };
    struct Case {
        const char* name;
        std::vector<int> cries;  // variants
        int bodyFalls;
    };
    // The clang is added to each case, so the last one mixes 1 + 4 + 2 = 7 voices.
    const Case cases[] = {{"a cry and the clang", {0}, 0},
                          {"two cries and the clang", {2, 3}, 0},
                          {"every effect at once", {0, 1, 2, 3}, 2}};
    for (const uint64_t seed : {1ull, 7ull, 42ull}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            std::vector<MixVoice> voices{VoiceOf(pcm(SynthShieldImpact(seed)))};
            for (int v : c.cries) voices.push_back(VoiceOf(pcm(SynthNpcCry(v, seed))));
            for (int i = 0; i < c.bodyFalls; ++i)
                voices.push_back(VoiceOf(pcm(SynthBodyFall(seed))));
            // Two seconds of stereo. The synth tests hold each effect under 1.5 seconds, so whole
            // effects fit, tails included.
            std::vector<int16_t> out(static_cast<size_t>(kSynthRate) * 2 * 2);
            std::vector<float> scratch;
            MixVoices(voices, out, 2, kSynthRate, scratch);
            const auto railed =
                std::ranges::count_if(out, [](int16_t s) { return std::abs(s) >= 32767; });
            EXPECT_EQ(railed, 0);
            EXPECT_GT(test::Peak(out), 32767 * 0.8) << "loud mixes stay loud";
        }
    }
}

// One effect alone is only scaled by the master gain: the limiter leaves it be.
TEST(VoiceMixer, ASingleEffectKeepsItsShape) {
    const std::vector<int16_t> clang = SynthShieldImpact(3);
    std::vector<MixVoice> voices{
        VoiceOf(std::make_shared<const PcmData>(PcmData{kSynthRate, 1, clang}))};
    // Clip and output share one rate, so output frame f lines up with clip sample f and the two
    // can be compared directly.
    std::vector<int16_t> out(clang.size() * 2);
    std::vector<float> scratch;
    MixVoices(voices, out, 2, kSynthRate, scratch);
    int worst = 0;
    for (size_t f = 0; f < clang.size(); ++f)
        worst = std::max(
            worst, std::abs(out[f * 2] - static_cast<int>(std::lround(clang[f] * kMasterGain))));
    EXPECT_LE(worst, 2);
}

TEST(VoiceMixer, FinishedVoicesAreNotMixedAgain) {
    std::vector<MixVoice> voices{VoiceOf(Constant(10000, 100))};
    // The flag is set by hand while all 100 frames are still unplayed, so the silence can come
    // only from the flag.
    voices[0].finished = true;
    EXPECT_EQ(test::Peak(Mix(voices, 20)), 0);
}

}  // namespace
}  // namespace skewer
