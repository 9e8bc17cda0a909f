// The game executable's files survive what a player's machine does to them: a run killed with
// SIGKILL at any moment, restarted each time, and a prefs.db that is garbage, cut short or
// unreadable when the game starts.
#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/temp_folder.h"
#include "tests/support/game_executable.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ::testing::HasSubstr;

// One short level: a few metres of path, one enemy to skewer, two markers. A level plays in
// about 230 frames, so that a run passes many saves in a second or two.
constexpr const char* kShortLevel = R"({ "format": 1,
    "path": { "points": [[0, 0, 0], [0, 0, 6], [0, 0, 12]], "speed": 8 },
    "platforms": [ { "center": [0, -0.5, 14], "size": [8, 1, 34] } ],
    "npcs": [ { "position": [0, 0, 9], "facing": 180 } ],
    "markers": [ [0, 0, 15], [0, 0, 17] ] })";

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One result line the game printed on standard output.
struct Result {
    int level = 0;
    bool won = false;
};

// Returns the complete result lines of `out`; a line cut off by a kill is left out.
std::vector<Result> ResultLines(const std::string& out) {
    static const std::regex line(R"(level (\d+) (won|lost) .*)");
    std::vector<Result> results;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l) && !in.eof();) {
        std::smatch m;
        if (std::regex_match(l, m, line)) results.push_back({std::stoi(m[1]), m[2] == "won"});
    }
    return results;
}

// What an outside program finds in prefs.db.
struct StoreView {
    std::string error;      ///< why it could not be opened or read; empty when it could
    std::string integrity;  ///< the rows of PRAGMA integrity_check, "ok" for a sound file
    int level = 1;          ///< the saved level, 1 when none is saved (the game's default)
};

// Opens `file` with SQLite as the sqlite3 tool would (a journal left by a kill is rolled back),
// checks its integrity and reads the saved level. A missing file reads as an empty store.
StoreView ViewStore(const fs::path& file) {
    StoreView view;
    if (!fs::exists(file)) {
        view.integrity = "ok";
        return view;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        view.error = "cannot open: " + std::string(sqlite3_errmsg(db));
        sqlite3_close(db);
        return view;
    }
    // Runs `sql`, handing each row's first column to `row`; false (and `view.error`) on failure.
    auto query = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
        }
        if (rc != SQLITE_DONE) view.error = fmt::format("{}: {}", sql, sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    };
    bool hasTable = false;
    const bool read = query("PRAGMA integrity_check",
                            [&](sqlite3_stmt* s) {
                                view.integrity +=
                                    reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                            }) &&
                      query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                            [&](sqlite3_stmt*) { hasTable = true; });
    // A file killed before its table was made is an empty store, as the game reads it.
    if (read && hasTable) {
        query("SELECT value FROM prefs WHERE key = 'currentLevel'",
              [&](sqlite3_stmt* s) { view.level = sqlite3_column_int(s, 0); });
    }
    sqlite3_close(db);
    return view;
}

// Expects `file` to hold complete JSON event lines only (or to be missing or empty).
void ExpectWholeEventLines(const fs::path& file) {
    const std::string text = Read(file);
    if (text.empty()) return;
    EXPECT_EQ(text.back(), '\n') << "the last line is cut off:\n" << text;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(event.is_object() && event.contains("status") && event.contains("time"))
            << "not a whole event: " << line;
    }
}

std::vector<std::string> ErrorLines(const std::string& log) {
    std::vector<std::string> errors;
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);)
        if (l.find(" ERROR ") != std::string::npos) errors.push_back(l);
    return errors;
}

class DurabilityTest : public testing::Test {
  protected:
    void SetUp() override {
        game = skewer::test::GameExecutable();
        ASSERT_TRUE(fs::exists(game)) << "no game executable at " << game;
        dir = temp_.path();
        ASSERT_FALSE(dir.empty()) << temp_.error();
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        fs::create_directories(dir / "levels");
        Write(dir / "levels" / "01-short.json", kShortLevel);
    }

    fs::path Data() const { return dir / "data"; }
    fs::path Store() const { return Data() / "prefs.db"; }

    // The shell command that runs the game headless on the short level with `args`, as `user`
    // (a setpriv prefix, or empty), output to out.txt and err.txt. `exec` keeps the shell's
    // process id for the game. Nothing here opens a GL context, so leak checking stays on.
    std::string Command(const std::string& args, const std::string& user = "") const {
        return fmt::format(
            "exec {}env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy '{}' --headless --data-dir '{}' "
            "--content '{}' {} > '{}' 2> '{}'",
            user, game.string(), Data().string(), (dir / "levels").string(), args,
            (dir / "out.txt").string(), (dir / "err.txt").string());
    }
    // Starts `command` in the background; returns the game's process id. The output of the run
    // before goes first: a run killed before its shell opened out.txt prints nothing.
    pid_t Start(const std::string& command) const {
        fs::remove(dir / "out.txt");
        fs::remove(dir / "err.txt");
        const pid_t child = fork();
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }
    // Runs the game to its end; returns its exit status (-1: it did not exit).
    int Run(const std::string& args, const std::string& user = "") {
        const pid_t pid = Start(Command(args, user));
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return Read(dir / "out.txt"); }
    std::string Err() const { return Read(dir / "err.txt"); }
    std::string Log() const { return Read(Data() / "log.txt"); }

    // Expects the store after a run that printed `results` and began with `before` saved to hold
    // what the game promises. The level is saved (and flushed) when the next-level button is
    // pressed, which the built-in player does only after a won level's result line; a result
    // line by itself saves nothing, and a line for level n means that n was the saved level. So
    // the store holds the level of the run's last result line, or one more when that line is a
    // win whose next-level press came before the kill; after a run that printed no line, what
    // it held before. Returns the level found.
    int ExpectStoreAfter(const std::vector<Result>& results, int before) {
        const StoreView store = ViewStore(Store());
        EXPECT_EQ(store.error, "") << "the store does not open";
        EXPECT_EQ(store.integrity, "ok");
        if (!results.empty()) {
            EXPECT_EQ(results.front().level, before) << "a restart plays the saved level";
        }
        const Result last = results.empty() ? Result{before, false} : results.back();
        if (last.won) {
            EXPECT_THAT(store.level, testing::AnyOf(last.level, last.level + 1)) << Out();
        } else {
            EXPECT_EQ(store.level, last.level) << Out();
        }
        return store.level;
    }

    skewer::TempFolder temp_{"skewer-durability"};  // removed with everything in it after the test
    fs::path game, dir;
};

TEST_F(DurabilityTest, KilledAtRandomMomentsAndRestartedTheStoreAndTheEventsStayWhole) {
    // The kill moments come from this seed (SKEWER_KILL_SEED replays another series).
    const char* seedText = std::getenv("SKEWER_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::stoul(seedText)) : 20240611u;
    constexpr int kKills = 24;
    std::mt19937 rng(seed);

    // A run to its end measures how long start-up and two levels take on this machine; each
    // kill falls anywhere in that span, so some hit the start, some a level, some a save.
    const auto begun = Clock::now();
    ASSERT_EQ(Run("--autoplay --levels 2"), 0) << Err();
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun);
    int level = ExpectStoreAfter(ResultLines(Out()), 1);
    std::uniform_int_distribution<long> moment(0, span.count());

    for (int kill = 1; kill <= kKills && !HasFailure(); ++kill) {
        const std::chrono::milliseconds delay(moment(rng));
        SCOPED_TRACE(fmt::format("kill {} of {}, {} ms after the start (kill seed {})", kill,
                                 kKills, delay.count(), seed));
        // Each run plays differently (its seed), on until it is killed.
        const pid_t pid =
            Start(Command(fmt::format("--autoplay --levels 1000000 --seed {}", kill)));
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(delay);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the run ended before the kill: " << Err();
        level = ExpectStoreAfter(ResultLines(Out()), level);
        ExpectWholeEventLines(Data() / "analytics.jsonl");
    }

    // A last run from where the kills left off ends cleanly; no restart found its store bad.
    ASSERT_EQ(Run("--autoplay --levels 1"), 0) << Err();
    ExpectStoreAfter(ResultLines(Out()), level);
    EXPECT_THAT(ErrorLines(Log()), testing::IsEmpty());
    for (const fs::directory_entry& e : fs::directory_iterator(Data()))
        EXPECT_THAT(e.path().filename().string(), testing::Not(HasSubstr(".bad")));
}

// Garbage made from the byte position, so that a failure shows the same bytes every time.
std::string Garbage(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 167 + 13) % 251);
    return bytes;
}

TEST_F(DurabilityTest, ABadStoreStartsTheGameOnDefaultsWithOneErrorAndIsKeptAside) {
    // Root reads any file: the unreadable case then runs the game as the user nobody.
    const bool root = geteuid() == 0;
    const bool haveSetpriv = std::system("command -v setpriv > /dev/null 2>&1") == 0;
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        const char* reason;  // in the error line
        bool unreadable;     // the game may not read it
    };
    const Case cases[] = {
        {"filled with garbage", [](const fs::path& f) { Write(f, Garbage(fs::file_size(f))); },
         "not a database", false},
        {"cut inside its header", [](const fs::path& f) { fs::resize_file(f, 50); }, "malformed",
         false},
        {"cut after its first page", [](const fs::path& f) { fs::resize_file(f, 4096); },
         "malformed", false},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directories(f / "inside");
         },
         "not a regular file", false},
        {"without read permission", [](const fs::path& f) { fs::permissions(f, fs::perms::none); },
         "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool unreadable = c.unreadable;
        if (unreadable && root && !haveSetpriv) {
            ADD_FAILURE() << "setpriv is needed to run the game as an ordinary user";
            continue;
        }
        fs::remove_all(Data());
        // A store that holds level 7, made by the game.
        ASSERT_EQ(Run("--max-frames 1 --level 7"), 0) << Err();
        ASSERT_EQ(ViewStore(Store()).level, 7);
        std::string user;
        if (unreadable && root) {
            // The data folder is nobody's; the store stays root's, and root's only.
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(Data()))
                ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
            ASSERT_EQ(lchown(Data().c_str(), 65534, 65534), 0);
            ASSERT_EQ(lchown(Store().c_str(), 0, 0), 0);
            user = asNobody;
        }
        const std::string good = Read(Store());
        c.spoil(Store());
        const bool folder = fs::is_directory(Store());
        const std::string spoilt = folder ? "" : unreadable ? good : Read(Store());

        ASSERT_EQ(Run("--autoplay --levels 1", user), 0) << Err();
        // Defaults: the first level is played.
        EXPECT_THAT(Out(), testing::StartsWith("level 1 ")) << Out();
        const std::vector<std::string> errors = ErrorLines(Log());
        ASSERT_EQ(errors.size(), 1u) << Log();
        EXPECT_THAT(errors[0], HasSubstr(Store().string()));
        EXPECT_THAT(errors[0], HasSubstr(c.reason));
        // The bad file is kept aside as it was, and a fresh store saves again.
        const fs::path kept = Data() / "prefs.db.bad";
        EXPECT_THAT(errors[0], HasSubstr("moved it to " + kept.string()));
        if (unreadable) {
            EXPECT_EQ(fs::status(kept).permissions(), fs::perms::none);
            fs::permissions(kept, fs::perms::owner_read);
        }
        EXPECT_TRUE(folder ? fs::is_directory(kept / "inside") : Read(kept) == spoilt);
        const StoreView fresh = ViewStore(Store());
        EXPECT_EQ(fresh.error, "");
        EXPECT_EQ(fresh.integrity, "ok");
        EXPECT_EQ(fresh.level, 1);
    }
}

// A store the game may read but not write: the run plays on, and a headless run ends saying
// once that its progress was not saved, with status 1 instead of a success.
TEST_F(DurabilityTest, AStoreThatCannotBeWrittenEndsAHeadlessRunWith1AndTheReason) {
    if (geteuid() == 0 && std::system("command -v setpriv > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv is needed to run the game as an ordinary user";
    ASSERT_EQ(Run("--max-frames 1 --level 3"), 0) << Err();
    std::string user;
    if (geteuid() == 0) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(Data()))
            ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(lchown(Data().c_str(), 65534, 65534), 0);
        user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    fs::permissions(Store(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Run("--max-frames 30 --level 5", user), 1) << Err();
    const std::string said = "The progress of this run is not saved: ";
    const std::vector<std::string> errors = ErrorLines(Log());
    ASSERT_FALSE(errors.empty()) << Log();
    EXPECT_THAT(errors.back(), HasSubstr(said + Store().string()));
    EXPECT_THAT(errors.back(), HasSubstr("may only be read"));
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [&](const std::string& l) { return l.find(said) != l.npos; }),
              1);
    EXPECT_LE(errors.size(), 2u) << "one line at the start, one at the end: " << Log();
    EXPECT_EQ(ViewStore(Store()).level, 3) << "the file is as it was";
    // A windowless run that changes nothing has nothing to lose.
    EXPECT_EQ(Run("--max-frames 30", user), 0) << Err();
}

// Returns what the kernel says `pid` waits in ("" when it cannot tell).
std::string WaitChannel(pid_t pid) {
    return Read(fmt::format("/proc/{}/wchan", pid));
}

// A run whose standard error nobody reads: its writes there wait for a reader that never comes.
// A stop signal still ends it at once with its progress saved and its exit status, without a
// second signal.
TEST_F(DurabilityTest, AStopSignalEndsARunStuckWritingToAPipeAndSavesIt) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // Fill the pipe first, so that the game's first line to standard error waits.
    fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(pipeFds[1], block.data(), block.size()) > 0) {
    }
    fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) & ~O_NONBLOCK);
    const std::string command = fmt::format(
        "exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy '{}' --headless --dev --max-frames "
        "100000000 --level 7 --data-dir '{}' --content '{}' > '{}'",
        game.string(), Data().string(), (dir / "levels").string(), (dir / "out.txt").string());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (WaitChannel(pid).find("pipe_write") == std::string::npos && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_THAT(WaitChannel(pid), HasSubstr("pipe_write")) << "the run never waited for a reader";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    deadline = Clock::now() + std::chrono::seconds(30);
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        close(pipeFds[0]);
        FAIL() << "still waiting for the reader 30 s after SIGTERM";
    }
    close(pipeFds[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(ViewStore(Store()).level, 7) << "the progress was not saved";
    EXPECT_THAT(Log(), HasSubstr("Ran ")) << "no summary";
}

}  // namespace
