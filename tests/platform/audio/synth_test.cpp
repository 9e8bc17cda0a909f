// The synthesised effects: each is a short, audible sound that starts and ends at silence, stays
// below full scale, and comes out the same for the same seed.
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/effect_clips.h"
#include "platform/audio/null_audio_backend.h"

namespace skewer {
namespace {

using test::Peak;
using test::Rms;

// Runs the effect generators through shared checks, then checks the library clips built from them.
// AllSounds puts each generator behind one seed-to-samples signature, so the Synth tests can loop
// over the list and report failures by name. The EffectClips tests add clips with a seed and
// compare them with direct calls of the generators using that same seed. They also follow when a
// clip's samples are made: asking for the samples makes them, while reading the length or playing
// on the null back end does not.
struct Sound {
    std::string name;
    std::function<std::vector<int16_t>(uint64_t)> make;
};

// The cry lambdas run long after the loop has ended, so each captures its variant by value. The
// names are more than labels: the lowest-sound test skips an entry by comparing with "body fall",
// so the two must change together.
std::vector<Sound> AllSounds() {
    std::vector<Sound> sounds;
    for (int v = 0; v < kNpcCryVariants; ++v)
        sounds.push_back(
            {"npc cry " + std::to_string(v), [v](uint64_t seed) { return SynthNpcCry(v, seed); }});
    sounds.push_back({"shield impact", SynthShieldImpact});
    sounds.push_back({"body fall", SynthBodyFall});
    sounds.push_back({"spear throw", SynthSpearThrow});
    return sounds;
}

// Returns sign changes per second: low sounds cross zero far less often than bright ones.
double ZeroCrossingsPerSecond(const std::vector<int16_t>& s) {
    int crossings = 0;
    // Zero counts as positive, so 5, 0, -3 is one crossing and not two. A pure 100 Hz sine crosses
    // twice per cycle and gives about 200 per second.
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    return crossings * static_cast<double>(kSynthRate) / static_cast<double>(s.size());
}

TEST(Synth, EverySoundIsShortAudibleUnclippedAndSilentAtBothEnds) {
    for (uint64_t seed : {0ull, 1ull, 987654321ull}) {
        for (const Sound& sound : AllSounds()) {
            SCOPED_TRACE(sound.name + ", seed " + std::to_string(seed));
            const std::vector<int16_t> s = sound.make(seed);
            const double seconds = static_cast<double>(s.size()) / kSynthRate;
            EXPECT_GE(seconds, 0.2);
            EXPECT_LT(seconds, 1.5);

            // Rms is a share of full scale while Peak is in sample units, which is why this bound
            // is 0.03 and the peak bounds are multiplied by 32767.
            EXPECT_GT(Rms(s), 0.03) << "not silent";
            const int peak = Peak(s);
            EXPECT_GT(peak, 32767 * 0.4);
            EXPECT_LT(peak, 32767) << "no sample reaches the rails";

            // Starts and ends at silence and ramps from there: no click at either end.
            EXPECT_LE(std::abs(s.front()), 16);
            EXPECT_LE(std::abs(s.back()), 16);
            // The end samples may be at most 16, and the four nearest each end must stay below
            // about 655 (32767 * 0.02), so a sound that jumps up right after a silent first sample
            // fails too.
            EXPECT_LT(Peak(std::span(s).first(4)), 32767 * 0.02);
            EXPECT_LT(Peak(std::span(s).last(4)), 32767 * 0.02);
        }
    }
}

TEST(Synth, SameSeedSameSamplesOtherSeedOtherSamples) {
    for (const Sound& sound : AllSounds()) {
        SCOPED_TRACE(sound.name);
        // Each call starts from the seed alone: a generator that carried random state over from
        // the previous call would fail here.
        EXPECT_EQ(sound.make(42), sound.make(42));
        EXPECT_NE(sound.make(42), sound.make(43));
    }
}

TEST(Synth, CryVariantsAreDifferentVoicesAndWrapAround) {
    // Starting b at a + 1 compares each pair once. The seed is the same on both sides, so a
    // difference can come only from the variant.
    for (int a = 0; a < kNpcCryVariants; ++a)
        for (int b = a + 1; b < kNpcCryVariants; ++b)
            EXPECT_NE(SynthNpcCry(a, 5), SynthNpcCry(b, 5)) << a << " vs " << b;
    EXPECT_EQ(SynthNpcCry(kNpcCryVariants + 1, 5), SynthNpcCry(1, 5));
    // Negative variants wrap to the end, so -1 means the last one. A bare % would not do, since -1
    // % n is -1 in C++.
    EXPECT_EQ(SynthNpcCry(-1, 5), SynthNpcCry(kNpcCryVariants - 1, 5));
}

TEST(Synth, TheThudIsTheLowestSound) {
    const double thud = ZeroCrossingsPerSecond(SynthBodyFall(3));
    EXPECT_LT(thud, 400);
    // The thud is left out because it cannot exceed twice its own rate. If it measured 150
    // crossings per second, each other sound would need more than 300.
    for (const Sound& sound : AllSounds()) {
        if (sound.name == "body fall") continue;
        EXPECT_GT(ZeroCrossingsPerSecond(sound.make(3)), 2 * thud) << sound.name;
    }
}

TEST(EffectClips, AddsEverySoundToTheLibraryUnderItsName) {
    AudioLibrary library;
    const EffectClips clips = AddEffectClips(library, 9);
    // This stops the test on a wrong count, because the loop below indexes the vector up to
    // kNpcCryVariants.
    ASSERT_EQ(clips.npcCries.size(), static_cast<size_t>(kNpcCryVariants));
    for (int v = 0; v < kNpcCryVariants; ++v) {
        ASSERT_TRUE(clips.npcCries[v]);
        // Pointers are compared, so the library must hold the very clip that the struct refers to,
        // not an equal copy.
        EXPECT_EQ(library.Find("npc_cry_" + std::to_string(v)), clips.npcCries[v].get());
        EXPECT_EQ(clips.npcCries[v]->samples().size(), SynthNpcCry(v, 9).size());
    }
    EXPECT_EQ(library.Find("shield_impact"), clips.shieldImpact.get());
    EXPECT_EQ(library.Find("body_fall"), clips.bodyFall.get());
    EXPECT_EQ(library.Find("spear_throw"), clips.spearThrow.get());
    EXPECT_EQ(clips.bodyFall->sampleRate(), kSynthRate);
    EXPECT_EQ(clips.bodyFall->channels(), 1);
    EXPECT_TRUE(std::ranges::equal(clips.spearThrow->samples(), SynthSpearThrow(9)));
    // The 3 stands for the impact, the fall and the throw; an effect added to the library has to
    // be counted here as well.
    EXPECT_EQ(library.size(), static_cast<size_t>(kNpcCryVariants + 3));
}

TEST(EffectClips, AreMadeOnlyWhenTheirSamplesAreAskedForAndThenAsAtOnce) {
    AudioLibrary library;
    const EffectClips clips = AddEffectClips(library, 9);
    for (AudioClip* clip : {clips.npcCries[2].get(), clips.shieldImpact.get(), clips.bodyFall.get(),
                            clips.spearThrow.get()}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->made()) << clip->name();
        EXPECT_GT(clip->frameCount(), 0u) << "the length is known before: " << clip->name();
    }
    // The length is read before this clip's samples are asked for, so the frame count given in
    // advance is checked against what the generator really returns.
    EXPECT_EQ(clips.shieldImpact->frameCount(), SynthShieldImpact(9).size());
    EXPECT_TRUE(std::ranges::equal(clips.npcCries[2]->samples(), SynthNpcCry(2, 9)));
    EXPECT_TRUE(std::ranges::equal(clips.bodyFall->samples(), SynthBodyFall(9)));
    EXPECT_TRUE(clips.bodyFall->made());
}

TEST(EffectClips, PlayOnTheNullBackEndWithoutBeingMade) {
    AudioLibrary library;
    const EffectClips clips = AddEffectClips(library, 3);
    AudioSystem audio(std::make_unique<NullAudioBackend>());
    const VoiceId voice = audio.Start(*clips.bodyFall, {});
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_FALSE(clips.bodyFall->made());
    audio.OnAdvanceTime(0, 0);  // the frame it started in
    // The extra 0.01 carries the voice just past its end, so rounding in the length cannot leave
    // it playing.
    audio.OnAdvanceTime(0, clips.bodyFall->length() + 0.01f);
    EXPECT_FALSE(audio.IsPlaying(voice)) << "ends after the clip's length, made or not";
}

TEST(AudioClip, AMakerOfAnotherLengthIsRefusedNamingTheClip) {
    // The clip promises 10 frames but its maker returns 9. Construction stands outside the try
    // block because the mismatch must surface only when the samples are asked for.
    AudioClip clip("short", 1000, 1, 10, [] { return std::vector<int16_t>(9); });
    try {
        (void)clip.samples();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The quotes are part of the search, so a message that merely used the word short would
        // not pass as naming the clip.
        EXPECT_NE(std::string(e.what()).find("'short'"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace skewer
