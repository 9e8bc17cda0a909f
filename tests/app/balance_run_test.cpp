// `skewer --balance` end to end, on a content folder of two short levels: the report's files,
// its lines on standard error and output, runs that can be played again one by one from the
// seeds it names, and nothing left in the user's data folder or the temporary folder.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/balance_report.h"
#include "platform/files/temp_folder.h"
#include "tests/app/short_level.h"
#include "tests/support/game_executable.h"

namespace skewer::app {
namespace {

using test::ShortLevel;

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class BalanceRunTest : public testing::Test {
  protected:
    void SetUp() override {
        game = skewer::test::GameExecutable();
        ASSERT_TRUE(fs::exists(game)) << "no game executable at " << game;
        dir = temp_.path();
        ASSERT_FALSE(dir.empty()) << temp_.error();
        for (const char* sub : {"content", "home", "tmp"}) fs::create_directories(dir / sub);
    }

    void WriteLevel(const std::string& name, const std::string& text) {
        std::ofstream(dir / "content" / name) << text;
    }
    // Runs the game with `args`, a home and a temporary folder of the test's own, as `user` (a
    // setpriv prefix, or empty); returns the exit status (-1: killed); standard output goes to
    // out.txt, standard error to err.txt.
    int Run(const std::string& args, const std::string& user = "") {
        const std::string cmd =
            "cd '" + dir.string() + "' && " + user + "env HOME='" + (dir / "home").string() +
            "' XDG_DATA_HOME='" + (dir / "home" / "data").string() + "' TMPDIR='" +
            (dir / "tmp").string() + "' '" + game.string() + "' " + args + " > out.txt 2> err.txt";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const fs::path& p) const {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Lines(const fs::path& p) const {
        std::istringstream in(Read(p));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string Content() const { return "--content '" + (dir / "content").string() + "'"; }

    skewer::TempFolder temp_{
        "skewer-balance-test"};  // removed with everything in it after the test
    fs::path game, dir;
};

TEST_F(BalanceRunTest, PlaysEachLevelOfTheFolderAndWritesTheReport) {
    WriteLevel("01-spear.json",
               ShortLevel(R"({ "position": [1.5, 0, 8] }, { "position": [-1.5, 0, 13] })"));
    WriteLevel("02-shield.json", ShortLevel(R"({ "position": [0, 0, 12], "big": true })"));
    ASSERT_EQ(Run("--balance --runs 2 --jobs 3 --seed 5 --out report " + Content()), 0)
        << Read(dir / "err.txt");

    const std::vector<std::string> out = Lines(dir / "out.txt");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        out[0], std::regex(R"(Balancing report: 2 levels × 2 runs in [0-9.]+ s; wrote )"
                           R"(report/balance.md and report/balance.svg)")))
        << out[0];
    const std::vector<std::string> progress = Lines(dir / "err.txt");
    ASSERT_EQ(progress.size(), 2u) << Read(dir / "err.txt");
    EXPECT_THAT(progress[0], testing::StartsWith("level 1 of 2 (01-spear): "));
    EXPECT_THAT(progress[1], testing::StartsWith("level 2 of 2 (02-shield): "));

    // Each row holds what its runs give when played one by one with the seeds the report
    // names: the level's first seed + r. (The enemies off the path are missed on some seeds.)
    const std::string md = Read(dir / "report" / "balance.md");
    EXPECT_THAT(md, HasSubstr("First seed column + r"));
    const char* names[] = {"01-spear", "02-shield"};
    const int most[] = {2, 4};
    std::vector<LevelSummary> rows;
    for (int level = 1; level <= 2; ++level) {
        std::vector<RunResult> results;
        const std::string file = std::string(names[level - 1]) + ".json";
        for (int run = 0; run < 2; ++run) {
            const fs::path data = dir / fmt::format("data-{}-{}", level, run);
            ASSERT_EQ(Run(fmt::format("--headless --autoplay --no-screens --game-time "
                                      "--autoplay-jitter 1 --levels 1 --level {} --seed {} "
                                      "--data-dir '{}' {}",
                                      level, RunSeed(5, file, run), data.string(), Content())),
                      0);
            const std::optional<RunResult> r = ParseResultLine(Lines(dir / "out.txt").at(0));
            ASSERT_TRUE(r) << Read(dir / "out.txt");
            ASSERT_TRUE(r->seconds) << "a balancing run measures game time";
            results.push_back(*r);
        }
        LevelSummary s = Summarize(level, names[level - 1], results, 1 / 60.0);
        s.firstSeed = LevelSeed(5, file);
        s.mostBodies = most[level - 1];
        EXPECT_EQ(progress[level - 1], FormatProgress(s, 2));
        rows.push_back(s);
    }
    const std::string expected =
        FormatMarkdown({.runs = 2, .content = "", .frameTime = 1 / 60.0, .onlyLevel = {}}, rows);
    for (int level = 1; level <= 2; ++level) {
        const size_t row = expected.find(fmt::format("\n| {} |", level));
        ASSERT_NE(row, std::string::npos);
        EXPECT_THAT(md, HasSubstr(expected.substr(row, expected.find('\n', row + 1) - row + 1)));
    }
    const std::string svg = Read(dir / "report" / "balance.svg");
    EXPECT_THAT(svg, testing::StartsWith("<?xml"));
    EXPECT_THAT(svg, testing::EndsWith("</svg>\n"));

    // Every run played on a store of its own in the temporary folder, since removed.
    EXPECT_TRUE(fs::is_empty(dir / "home"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// One level alone with --level, with the same seeds as in the whole report; a file with
// faults is listed as not played; another file before it changes nothing of a level's seeds.
TEST_F(BalanceRunTest, OneLevelAloneAndAFaultyLevelListedAsNotPlayed) {
    WriteLevel("02-spear.json", ShortLevel(R"({ "position": [0, 0, 8] })"));
    WriteLevel("03-shield.json", ShortLevel(R"({ "position": [0, 0, 12], "big": true })"));
    ASSERT_EQ(Run("--balance --runs 1 --out all " + Content()), 0) << Read(dir / "err.txt");
    WriteLevel("01-broken.json", R"({"format": 1, "path": {"speed": "fast"}})");
    ASSERT_EQ(Run("--balance --runs 1 --out more " + Content()), 0) << Read(dir / "err.txt");
    ASSERT_EQ(Run("--balance --runs 1 --level 2 --out one " + Content()), 0)
        << Read(dir / "err.txt");
    EXPECT_EQ(Run("--balance --runs 1 --level 3 --out none " + Content()), 2);
    EXPECT_THAT(Read(dir / "err.txt"), HasSubstr("--level 3: "));
    EXPECT_THAT(Read(dir / "err.txt"), HasSubstr(" has 2 playable levels"));

    auto row = [&](const std::string& report, const std::string& name) {
        const std::string md = Read(dir / report / "balance.md");
        const size_t at = md.find(" | " + name + " | ");
        EXPECT_NE(at, std::string::npos) << md;
        const size_t start = md.rfind('\n', at) + 1;
        // Without the level number, which the file before it shifts.
        const std::string line = md.substr(start, md.find('\n', at) - start);
        return line.substr(line.find(" | " + name));
    };
    EXPECT_EQ(row("more", "03-shield"), row("all", "03-shield"));
    EXPECT_EQ(row("one", "03-shield"), row("all", "03-shield"));
    EXPECT_THAT(row("more", "01-broken"), testing::StartsWith(" | 01-broken | not played |"));
    const std::string more = Read(dir / "more" / "balance.md");
    EXPECT_THAT(more, HasSubstr("- 01-broken was not played: 01-broken.json: path.points: required "
                                "key is missing\n"));
    const std::string one = Read(dir / "one" / "balance.md");
    EXPECT_THAT(one, Not(HasSubstr("02-spear")));
    EXPECT_THAT(one, Not(HasSubstr("01-broken")));
    EXPECT_THAT(one, HasSubstr("`skewer --balance --runs 1 --seed 1 --level 2 --content "));
}

// A report folder that may not be written is known before any run plays, with the true reason.
// Root writes anywhere: the game then runs as the user nobody.
TEST_F(BalanceRunTest, AReportFolderThatCannotBeWrittenIsRefusedBeforeAnyRun) {
    WriteLevel("01-spear.json", ShortLevel(R"({ "position": [0, 0, 8] })"));
    std::string user;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs setpriv to run as an ordinary user";
        user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        for (const char* sub : {"home", "tmp"})
            ASSERT_EQ(lchown((dir / sub).c_str(), 65534, 65534), 0);
    }
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    struct Case {
        std::string out;
        std::string said;
    };
    const Case cases[] = {
        {"locked", "Cannot write locked/balance.svg: Permission denied"},
        {"locked/new", "cannot make the folder locked/new: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(Run("--balance --runs 3 --out " + c.out + " " + Content(), user), 1);
        const std::string err = Read(dir / "err.txt");
        EXPECT_THAT(err, HasSubstr(c.said));
        EXPECT_THAT(err, Not(HasSubstr("level 1 of"))) << "a run was played first";
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
}

// Returns the processes whose command line holds `text`.
std::vector<pid_t> ProcessesWith(const std::string& text) {
    std::vector<pid_t> found;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(e.path() / "cmdline", std::ios::binary);
        const std::string line{std::istreambuf_iterator<char>(in), {}};
        if (line.find(text) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
}

// A report killed with SIGKILL takes its runs with it, and the next report removes the
// temporary folder it left.
TEST_F(BalanceRunTest, AKilledReportLeavesNoRunPlayingAndNoFolderForLong) {
    // A long walk, so that no run ends by itself while the test looks.
    WriteLevel("01-long-walk.json", R"({ "format": 1,
        "path": { "points": [[0, 0, 0], [0, 0, 290]], "speed": 0.5 },
        "platforms": [ { "center": [0, -0.5, 150], "size": [8, 1, 320] } ],
        "npcs": [], "markers": [[0, 0, 294]] })");
    const std::string cmd = "exec env TMPDIR='" + (dir / "tmp").string() + "' '" + game.string() +
                            "' --balance --runs 50 --jobs 2 --out '" + (dir / "report").string() +
                            "' " + Content() + " > '" + (dir / "out.txt").string() + "' 2> '" +
                            (dir / "err.txt").string() + "'";
    const pid_t report = fork();
    ASSERT_NE(report, -1);
    if (report == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Waits until runs are playing: processes with a data folder in the report's folder.
    const std::string runs = (dir / "tmp").string() + "/skewer-balance-";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ProcessesWith(runs).size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<pid_t> playing = ProcessesWith(runs);
    ASSERT_GE(playing.size(), 1u) << Read(dir / "err.txt");
    ASSERT_EQ(kill(report, SIGKILL), 0);
    ASSERT_EQ(waitpid(report, nullptr, 0), report);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ProcessesWith(runs).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<pid_t> left = ProcessesWith(runs);
    for (const pid_t pid : left) kill(pid, SIGKILL);
    EXPECT_TRUE(left.empty()) << left.size() << " runs still playing after the report was killed";
    ASSERT_FALSE(fs::is_empty(dir / "tmp")) << "a killed report leaves its folder";

    // Two seconds untouched: the folder is stale for the next report.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    fs::remove(dir / "content" / "01-long-walk.json");
    WriteLevel("01-spear.json", ShortLevel(R"({ "position": [0, 0, 8] })"));
    EXPECT_EQ(Run("--balance --runs 1 --out report " + Content()), 0) << Read(dir / "err.txt");
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

TEST_F(BalanceRunTest, WithoutAPlayableLevelNothingIsPlayedOrWritten) {
    WriteLevel("01-broken.json", "{ not json");
    EXPECT_EQ(Run("--balance --runs 2 " + Content()), 3);
    const std::string err = Read(dir / "err.txt");
    EXPECT_THAT(err, HasSubstr("01-broken.json"));
    EXPECT_THAT(err, HasSubstr("no playable level"));
    EXPECT_FALSE(fs::exists(dir / "balance.md"));
    EXPECT_FALSE(fs::exists(dir / "balance.svg"));
    EXPECT_EQ(Read(dir / "out.txt"), "");
}

}  // namespace
}  // namespace skewer::app
