// What a replay decides about the run it plays: headless, without the built-in player, with the
// recorded seed, screen and screens, whatever the command line said that it does not refuse.
#include "app/input_replay.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_file.h"

namespace skewer::app {
namespace {

TEST(InputReplayTest, AReplayPlaysWithWhatItRecorded) {
    const test::TempFile file("input-replay", ".skr");
    for (const bool screens : {true, false}) {
        SCOPED_TRACE(screens ? "with screens" : "without screens");
        std::ofstream(file.path(), std::ios::binary) << EncodeReplay(Replay{.seed = 77,
                                                                            .contentDigest = 1,
                                                                            .screen = {720, 1280},
                                                                            .screens = screens,
                                                                            .startStore = {},
                                                                            .runs = {}});
        Options given;
        given.replay = file.path();
        given.noScreens = screens;  // the opposite; the file decides
        const InputReplay replay(given, "data");
        ASSERT_TRUE(replay.ok()) << replay.error();
        const Options played = replay.Adjust(given);
        EXPECT_TRUE(played.headless);
        EXPECT_FALSE(played.autoplay);
        EXPECT_EQ(played.seed, 77u);
        EXPECT_EQ(played.width, 720);
        EXPECT_EQ(played.height, 1280);
        EXPECT_EQ(played.noScreens, !screens);
    }
}

}  // namespace
}  // namespace skewer::app
