// --record and --replay, run as a player or CI runs the game: a recorded run replays headless to
// the same result lines, store and progress; the recorded runs of tests/app/replays replay to
// what their recordings gave; a replay against changed content is refused with status 3, a
// broken replay file with status 2, and a recording that cannot be written with status 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "app/replay_file.h"
#include "content/level_file.h"
#include "platform/files/temp_folder.h"
#include "platform/host/desktop/desktop_roots.h"
#include "platform/store/prefs_store.h"
#include "tests/support/game_executable.h"

namespace {

namespace fs = std::filesystem;
using skewer::PrefsStore;
using ::testing::HasSubstr;
using ::testing::Not;

// The recorded runs kept with the tests, in the source tree.
fs::path Recordings() {
    return skewer::DesktopLevelFolder().parent_path().parent_path() / "tests" / "app" / "replays";
}

class ReplayRunTest : public testing::Test {
  protected:
    void SetUp() override {
        game = skewer::test::GameExecutable();
        ASSERT_TRUE(fs::exists(game)) << "no game executable at " << game;
        dir = temp_.path();
        ASSERT_FALSE(dir.empty()) << temp_.error();
    }

    // The command that runs the game with `args` (standard output to out.txt, errors to
    // err.txt), with `env` before it (VAR=value).
    std::string Command(const std::string& args, const std::string& env = "") const {
        return "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + env + " '" +
               game.string() + "' " + args + " > '" + (dir / "out.txt").string() + "' 2> '" +
               (dir / "err.txt").string() + "'";
    }
    // Runs the game in the test's folder; returns its exit status (-1: killed).
    int Run(const std::string& args, const std::string& env = "") const {
        const std::string cmd = "cd '" + dir.string() + "' && " + Command(args, env);
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Out() const { return Read(dir / "out.txt"); }
    std::string Err() const { return Read(dir / "err.txt"); }
    // The store of data folder `data` as key=value lines in key order.
    static std::string Store(const fs::path& data) {
        std::string lines;
        for (const auto& [key, value] : PrefsStore(data).Entries())
            lines += key + "=" + std::to_string(value) + "\n";
        return lines;
    }
    // The progress lines of log.txt in `data`, without their times.
    static std::string Progress(const fs::path& data) {
        std::istringstream log(Read(data / "log.txt"));
        std::string lines;
        for (std::string line; std::getline(log, line);) {
            const size_t at = line.find("DEBUG Frame ");
            if (at != std::string::npos) lines += line.substr(at) + "\n";
        }
        return lines;
    }

    skewer::TempFolder temp_{"skewer-replay"};  // removed with everything in it after the test
    fs::path game, dir;
};

TEST_F(ReplayRunTest, ARecordedRunReplaysToTheSameResultsStoreAndProgress) {
    {
        PrefsStore start(dir / "rec");  // a player who switched the vibration off, with coins
        start.SetInt("Vibration", 0);
        start.SetInt("currentCoins", 5);
    }
    ASSERT_EQ(Run("--headless --autoplay --levels 1 --data-dir rec --record run.skr"), 0) << Err();
    const std::string recorded = Out();
    ASSERT_THAT(recorded, HasSubstr("level 1 won"));

    ASSERT_EQ(Run("--replay run.skr --data-dir rep"), 0) << Err();
    EXPECT_EQ(Out(), recorded);
    EXPECT_EQ(Store(dir / "rep"), Store(dir / "rec"));
    // The replay starts from the recorded store: 5 coins, and 10 a marker for the win.
    std::smatch won;
    ASSERT_TRUE(std::regex_search(recorded, won, std::regex("marker=(\\d+)"))) << recorded;
    EXPECT_EQ(Store(dir / "rec"),
              "Vibration=0\ncurrentCoins=" + std::to_string(5 + 10 * std::stoi(won[1])) + "\n");
    EXPECT_EQ(Progress(dir / "rep"), Progress(dir / "rec"));
    EXPECT_THAT(Progress(dir / "rec"), HasSubstr("Frame 600: 10.0 s of game time"));
}

// The recordings kept with the tests: NAME.skr, with NAME.out and NAME.store from its run.
class RecordedRunTest : public ReplayRunTest, public testing::WithParamInterface<const char*> {};

TEST_P(RecordedRunTest, ReplaysToTheRecordedResultsAndStore) {
    const fs::path base = Recordings() / GetParam();
    ASSERT_EQ(Run("--replay '" + base.string() + ".skr' --data-dir data"), 0) << Err();
    EXPECT_EQ(Out(), Read(base.string() + ".out"));
    EXPECT_EQ(Store(dir / "data"), Read(base.string() + ".store"));
}

// A data folder that holds a store already: the replay starts from the recorded store all the
// same (the folder's own keys gone), so it plays and ends as recorded.
TEST_P(RecordedRunTest, StartsFromTheRecordedStoreWhateverTheDataFolderHeld) {
    {
        PrefsStore held(dir / "data");
        held.SetInt("currentLevel", 9);
        held.SetInt("Sound", 0);
        held.SetInt("leftover", 3);
    }
    const fs::path base = Recordings() / GetParam();
    ASSERT_EQ(Run("--replay '" + base.string() + ".skr' --data-dir data"), 0) << Err();
    EXPECT_EQ(Out(), Read(base.string() + ".out"));
    EXPECT_EQ(Store(dir / "data"), Read(base.string() + ".store"));
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, RecordedRunTest,
    testing::Values("autoplay-levels-1-2",      // headless: two wins, the next-level press
                    "window-autoplay-level-1",  // a window at 30 fps: real frame times
                    "mouse-level-4-lost"),      // a mouse: sound off, from level 4, a loss
    [](const testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        std::erase(name, '-');
        return name;
    });

TEST_F(ReplayRunTest, AReplayStopsAtTheResultCountItIsGiven) {
    const fs::path base = Recordings() / "autoplay-levels-1-2";
    ASSERT_EQ(Run("--replay '" + base.string() + ".skr' --levels 1 --data-dir data"), 0) << Err();
    const std::string all = Read(base.string() + ".out");
    EXPECT_EQ(Out(), all.substr(0, all.find('\n') + 1));
}

TEST_F(ReplayRunTest, AReplayWithoutADataFolderLeavesThePlayersStoreAlone) {
    const fs::path player = dir / "xdg" / "skewer";
    {
        PrefsStore store(player);
        store.SetInt("currentLevel", 9);
    }
    const fs::path file = Recordings() / "mouse-level-4-lost.skr";
    ASSERT_EQ(Run("--replay '" + file.string() + "' --max-frames 30",
                  "XDG_DATA_HOME='" + (dir / "xdg").string() + "'"),
              0)
        << Err();
    EXPECT_EQ(Store(player), "currentLevel=9\n");
}

TEST_F(ReplayRunTest, AReplayAgainstOtherContentIsRefusedWith3) {
    const fs::path file = Recordings() / "autoplay-levels-1-2.skr";
    const fs::path shipped = skewer::DesktopLevelFolder();
    const fs::path levels = dir / "levels";
    const std::string first = "01-first-steps.json";
    ASSERT_TRUE(fs::exists(shipped / first));
    struct Case {
        const char* what;
        std::function<void()> change;  // of a fresh copy of the shipped levels
        int status;
    };
    const Case cases[] = {
        {"the same levels", [] {}, 0},
        {"a space added to a level", [&] { std::ofstream(levels / first, std::ios::app) << ' '; },
         3},
        {"a level renamed", [&] { fs::rename(levels / first, levels / "00-first.json"); }, 3},
        {"a level played later", [&] { fs::rename(levels / first, levels / "99-first.json"); }, 3},
        {"a level removed", [&] { fs::remove(levels / first); }, 3},
        {"a level added", [&] { fs::copy_file(levels / first, levels / "15-again.json"); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(levels);
        fs::copy(shipped, levels);
        c.change();
        EXPECT_EQ(
            Run("--replay '" + file.string() + "' --content levels --max-frames 1 --data-dir data"),
            c.status);
        if (c.status == 3) {
            EXPECT_THAT(Err(), HasSubstr("Cannot replay " + file.string() +
                                         ": it was recorded with other content"));
            EXPECT_THAT(Err(), HasSubstr("the level files, their names or their order differ"));
            EXPECT_EQ(Out(), "");
        }
    }
}

TEST_F(ReplayRunTest, ABrokenReplayFileIsRefusedWith2) {
    const std::string good = Read(Recordings() / "autoplay-levels-1-2.skr");
    std::ofstream(dir / "cut.skr", std::ios::binary) << good.substr(0, 100);
    std::string later = good;
    later[8] = 2;  // the format version
    std::ofstream(dir / "later.skr", std::ios::binary) << later;
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {"missing.skr", "no such file"},
        {"cut.skr", "truncated: "},
        {"later.skr", "format version 2 is not the one this build reads (1)"},
        {(skewer::DesktopLevelFolder() / "01-first-steps.json").string(), "not a replay file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Run("--replay '" + c.file + "' --data-dir data"), 2);
        EXPECT_THAT(Err(), HasSubstr("Cannot replay " + c.file + ": " + c.reason));
        EXPECT_EQ(Out(), "");
        EXPECT_THAT(Read(dir / "data" / "log.txt"), Not(HasSubstr("LOADED LEVEL")));
    }
}

TEST_F(ReplayRunTest, ARecordingThatCannotBeWrittenSaysWhyAndExitsWith1) {
    // A folder that is not there is known before the run begins.
    EXPECT_EQ(Run("--headless --record missing/run.skr --data-dir data"), 1);
    EXPECT_THAT(Err(), HasSubstr("Cannot write missing/run.skr: No such file or directory"));
    EXPECT_THAT(Read(dir / "data" / "log.txt"), Not(HasSubstr("LOADED LEVEL")));

    // A recording that would not replay is not written.
    {
        PrefsStore crowded(dir / "crowded");
        for (int i = 0; i <= static_cast<int>(skewer::app::kMaxReplayStoreEntries); ++i)
            crowded.SetInt("key" + std::to_string(i), i);
    }
    EXPECT_EQ(Run("--headless --max-frames 2 --record run.skr --data-dir crowded"), 1);
    EXPECT_THAT(Err(), HasSubstr("Cannot write run.skr: the recording would not replay: the "
                                 "starting store has 4097 entries"));
    EXPECT_FALSE(fs::exists(dir / "run.skr"));
}

TEST_F(ReplayRunTest, ARunStoppedByASignalStillWritesItsRecording) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string cmd = "cd '" + dir.string() + "' && exec " +
                                Command(
                                    "--headless --autoplay --max-frames 100000000 "
                                    "--data-dir data --record run.skr");
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Read(dir / "data" / "log.txt").find("Frame 120:") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(kill(child, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << Err();
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    const skewer::app::ReplayReadResult r = skewer::app::ReadReplayFile(dir / "run.skr");
    ASSERT_TRUE(r.replay) << r.error;
    EXPECT_GE(r.replay->frameCount(), 120u);
    EXPECT_THAT(Read(dir / "data" / "log.txt"),
                HasSubstr("Recorded " + std::to_string(r.replay->frameCount()) + " frames"));
}

}  // namespace
