// The sounds the game makes for itself: the music loop and the interface's click and jingles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/game_music.h"
#include "content/ui_sounds.h"
#include "platform/audio/synth.h"

namespace skewer::content {
namespace {

int Loudest(const std::vector<int16_t>& s) {
    int most = 0;
    for (int16_t v : s) most = std::max(most, std::abs(static_cast<int>(v)));
    return most;
}

// The loop lasts 32 s (four sections of eight), fills the range below clipping, and its end
// runs into its start without a jump.
TEST(GameSoundsTest, TheMusicIsA32SecondLoopWithoutASeam) {
    const std::vector<int16_t> music = SynthMusicLoop();
    EXPECT_NEAR(static_cast<double>(music.size()) / kSynthRate, 32.0, 0.01);
    EXPECT_GT(Loudest(music), 10000);
    EXPECT_LT(Loudest(music), 32767);
    const int seam = std::abs(music.back() - music.front());
    EXPECT_LT(seam, 2000) << "the last sample runs into the first";
    // The sections differ: the second eight seconds are not the first again.
    const size_t section = music.size() / 4;
    EXPECT_FALSE(std::equal(music.begin(), music.begin() + section, music.begin() + section));
}

// Each interface sound is short, audible, and starts and ends at silence (no click of its own);
// its plan knows its length before it is made.
TEST(GameSoundsTest, TheInterfaceSoundsAreShortAndStartAndEndAtSilence) {
    struct Case {
        const char* name;
        std::vector<int16_t> samples;
        double longest;  // seconds
    };
    const Case cases[] = {{"click", SynthClick(), 0.1},
                          {"win", SynthWinJingle(), 1.5},
                          {"lose", SynthLoseJingle(), 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.samples.empty());
        EXPECT_LE(static_cast<double>(c.samples.size()) / kSynthRate, c.longest);
        EXPECT_GT(Loudest(c.samples), 8000);
        EXPECT_LT(std::abs(c.samples.front()), 300);
        EXPECT_LT(std::abs(c.samples.back()), 300);
    }
    EXPECT_EQ(PlanClick().frames, cases[0].samples.size());
    EXPECT_EQ(PlanWinJingle().frames, cases[1].samples.size());
    EXPECT_EQ(PlanLoseJingle().frames, cases[2].samples.size());
    EXPECT_EQ(PlanMusicLoop().frames, SynthMusicLoop().size());
}

}  // namespace
}  // namespace skewer::content
