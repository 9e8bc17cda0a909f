// SoundManager: effects take the pool's sources in turn, cutting off the oldest; loops and music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_flow/sound_manager.h"
#include "level_flow_test_support.h"

namespace skewer::test {
namespace {

using SoundManagerTest = LevelFlowTest;

TEST_F(SoundManagerTest, EffectsUseTheSourcesRoundRobinAndCutOffTheOldest) {
    struct Case {
        int sources;
        std::vector<int> sourceOfEachPlay;
        int nextSource;
    };
    // With three sources the fourth play wraps round to source 0 and leaves source 1 next; with a
    // single source each play lands on 0 and the turn stays there.
    const Case cases[] = {{3, {0, 1, 2, 0}, 1}, {1, {0, 0, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources);
        SoundManager& sound = MakeSoundManager(c.sources, "sound" + std::to_string(c.sources));
        for (size_t i = 0; i < c.sourceOfEachPlay.size(); ++i) {
            // Clips last 1 s and no frame runs, so none ends by itself: a voice can only go
            // because its source was taken again.
            Ref<AudioClip> clip = MakeClip("effect" + std::to_string(i));
            sound.Play(clip, false);
            const AudioSource& used = *sound.EffectsSources[c.sourceOfEachPlay[i]];
            EXPECT_EQ(used.clip(), clip) << "play " << i;
            EXPECT_TRUE(used.isPlaying()) << "play " << i;
            EXPECT_FALSE(used.loop());
        }
        EXPECT_EQ(sound.nextEffectSource(), c.nextSource);
        EXPECT_EQ(audio.backend().voiceCount(), static_cast<size_t>(c.sources))
            << "as many sounds as sources: the oldest was cut off";
        // Removes this row's manager and its sources before the next row counts voices and makes a
        // new SoundManager.
        DestroyImmediate(sound.object());
    }
}

TEST_F(SoundManagerTest, ALoopingEffectHoldsItsSourceUntilItsTurnComesAgain) {
    SoundManager& sound = MakeSoundManager(2);
    const AudioSource& first = *sound.EffectsSources[0];
    const AudioSource& second = *sound.EffectsSources[1];
    sound.Play(MakeClip("hum", 0.1f), true);
    sound.Play(MakeClip("thud", 0.1f), false);
    EXPECT_TRUE(first.loop());
    engine.RunFrames(20);  // 0.4 s: both clips have run out once
    EXPECT_TRUE(first.isPlaying());
    EXPECT_FALSE(second.isPlaying());

    Ref<AudioClip> next = MakeClip("cry", 0.1f);
    // The third play on two sources comes back to the first one, which is still looping: the hum
    // is replaced and the loop flag follows the new call.
    sound.Play(next, false);
    EXPECT_EQ(first.clip(), next);
    EXPECT_FALSE(first.loop());
}

TEST_F(SoundManagerTest, MusicPlaysOnItsOwnSourceAndLeavesTheEffectTurnAlone) {
    SoundManager& sound = MakeSoundManager(2);
    sound.Play(MakeClip("thud"), false);
    Ref<AudioClip> song = MakeClip("song");
    sound.PlayMusic(MakeClip("intro"), false);
    sound.PlayMusic(song, true);
    EXPECT_EQ(sound.MusicSource->clip(), song);
    EXPECT_TRUE(sound.MusicSource->isPlaying());
    EXPECT_TRUE(sound.MusicSource->loop());
    // The one effect moved the turn from 0 to 1, and the two music plays did not move it.
    EXPECT_EQ(sound.nextEffectSource(), 1);
    // One voice is the thud and the other the song, which took over the music source from the
    // intro.
    EXPECT_EQ(audio.backend().voiceCount(), 2u) << "the intro stopped";
}

}  // namespace
}  // namespace skewer::test
