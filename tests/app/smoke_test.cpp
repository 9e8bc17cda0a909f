// Runs the game executable the way a player and CI do: headless, offscreen with a screenshot,
// in a window under Xvfb when it is installed, with no display, with signals, with a data
// folder it may not write, and with bad arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stb/stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/files/temp_folder.h"
#include "tests/app/short_level.h"
#include "tests/platform/host/skip_without_gl.h"
#include "tests/support/game_executable.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the shell command "$1" against a private X server (Xvfb) that picks a free display
// itself (-displayfd), so that any number of tests can run at once; exits with the command's
// status, or 125 when the server does not start. The screen is 1280 x 1024, or "$2" (WxHxD).
constexpr const char* kInXvfbScript = R"sh(#!/bin/sh
display=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 "${2:-1280x1024x24}" 3>"$display" >/dev/null 2>&1 &
server=$!
i=0
while [ ! -s "$display" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i + 1)); done
if [ ! -s "$display" ]; then
  echo "Xvfb did not start" >&2
  kill $server 2>/dev/null
  rm -f "$display"
  exit 125
fi
DISPLAY=":$(cat "$display")" sh -c "$1"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -f "$display"
exit $status
)sh";

class SmokeTest : public testing::Test {
  protected:
    void SetUp() override {
        game = skewer::test::GameExecutable();
        ASSERT_TRUE(fs::exists(game)) << "no game executable at " << game;
        dir = temp_.path();
        ASSERT_FALSE(dir.empty()) << temp_.error();
        inXvfb = dir / "in-xvfb.sh";
        std::ofstream(inXvfb) << kInXvfbScript;
        fs::permissions(inXvfb, fs::perms::owner_all);
    }

    // The command that runs the game with `args`, its output going to out.txt. The drivers' own
    // allocations are not this game's leaks; the caller's SDL_VIDEODRIVER must not choose the
    // driver for the game. `env` adds `env` arguments (VAR=value, -u VAR).
    std::string Command(const std::string& args, const std::string& env = "") const {
        return "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy env " +
               env + " '" + game.string() + "' --data-dir '" + (dir / "data").string() + "' " +
               args;
    }
    // Runs `command` in the shell, in the test's folder (so that anything written to a relative
    // name lands there), output to out.txt; returns the exit status (-1: killed).
    int Shell(const std::string& command) {
        const std::string cmd = "cd '" + dir.string() + "' && " + command + " > '" +
                                (dir / "out.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(const std::string& args, const std::string& env = "") {
        return Shell(Command(args, env));
    }
    // Returns the command that runs the shell command `command` in a window under Xvfb, on a
    // screen of `screen` (WxHxD).
    [[nodiscard]] std::string InXvfb(const std::string& command,
                                     const std::string& screen = "1280x1024x24") const {
        std::string quoted;  // one argument for the script, in single quotes
        for (char ch : command) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        return "'" + inXvfb.string() + "' '" + quoted + "' " + screen;
    }
    int RunInXvfb(const std::string& args, const std::string& env = "") {
        return Shell(InXvfb(Command(args, env)));
    }
    std::string Read(const fs::path& p) const {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Out() const { return Read(dir / "out.txt"); }
    std::string Log() const { return Read(dir / "data" / "log.txt"); }
    // Skips the test where no OpenGL context can be had offscreen at all.
    void SkipWithoutOpenGl(int rc) {
        if (rc == 1 && Out().find("Cannot draw") != std::string::npos)
            SKEWER_SKIP_WITHOUT_GL("no OpenGL context here: " << Out());
    }
    static bool HaveXvfb() { return std::system("command -v Xvfb > /dev/null 2>&1") == 0; }

    // A picture of the game has sea, ground, characters and markers: many distinct colours.
    void ExpectNotBlank(const fs::path& png) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr) << "not a PNG: " << png;
        EXPECT_EQ(w, 540);
        EXPECT_EQ(h, 960);
        std::set<uint32_t> colours;
        for (int i = 0; i < w * h; i += 7) {
            const unsigned char* p = pixels + 4 * i;
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
        stbi_image_free(pixels);
        EXPECT_GT(colours.size(), 50u) << "the screenshot looks blank";
    }

    skewer::TempFolder temp_{"skewer-smoke"};  // removed with everything in it after the test
    fs::path game, dir, inXvfb;
};

// Settings that leave no display to open a window on.
const std::string kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR";

TEST_F(SmokeTest, HeadlessRunSaysWhatItDidAndLogsToTheDataFolder) {
    EXPECT_EQ(Run("--headless --max-frames 120"), 0) << Out();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("Ran 120 frames, 2.0 s of game time"));
    EXPECT_THAT(log, HasSubstr("LOADED LEVEL"));
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (DEBUG|ERROR) .+)");
    std::istringstream lines(log);
    for (std::string l; std::getline(lines, l);) EXPECT_TRUE(std::regex_match(l, line)) << l;
}

// Standard output of a headless run carries the result lines and nothing else.
TEST_F(SmokeTest, HeadlessAutoplayPrintsOnlyResultLines) {
    ASSERT_EQ(Shell("(" + Command("--headless --autoplay --levels 1") + " 2> /dev/null)"), 0);
    const std::regex result(
        R"(level 1 (won bodies=\d+ marker=\d+ frames=\d+|lost bodies=\d+ frames=\d+ reason=(knocked-over|empty-spear))\n)");
    EXPECT_TRUE(std::regex_match(Out(), result)) << Out();
}

TEST_F(SmokeTest, OffscreenScreenshotShowsTheGame) {
    const int rc =
        Run("--headless --max-frames 60 --screenshot '" + (dir / "a.png").string() + "'");
    SkipWithoutOpenGl(rc);
    ASSERT_EQ(rc, 0) << Out();
    ExpectNotBlank(dir / "a.png");
}

TEST_F(SmokeTest, HeadlessScreenshotEndsAfterTheDefault600Frames) {
    const int rc = Run("--headless --screenshot '" + (dir / "a.png").string() + "'", "timeout 120");
    SkipWithoutOpenGl(rc);
    ASSERT_EQ(rc, 0) << Out();
    EXPECT_THAT(Log(), HasSubstr("Ran 600 frames"));
    EXPECT_TRUE(fs::exists(dir / "a.png"));
}

TEST_F(SmokeTest, AScreenshotNotWrittenExitsWith1AndTheReason) {
    struct Case {
        std::string args;
        std::string reason;
    };
    const Case cases[] = {
        {"--max-frames 0 --screenshot '" + (dir / "never.png").string() + "'",
         "Cannot write " + (dir / "never.png").string() + ": no frame was drawn"},
        {"--max-frames 2 --screenshot /dev/full",
         "Cannot write /dev/full: it is a device; only a regular file is replaced"},
    };
    for (const Case& c : cases) {
        const int rc = Run("--headless " + c.args);
        SkipWithoutOpenGl(rc);
        EXPECT_EQ(rc, 1) << c.args;
        EXPECT_THAT(Out(), HasSubstr(c.reason));
        EXPECT_THAT(Out(), Not(HasSubstr("Wrote the screenshot")));
    }
}

TEST_F(SmokeTest, WindowUnderXvfbShowsTheGame) {
    if (!HaveXvfb()) {
        SKEWER_SKIP_WITHOUT_GL("Xvfb is not installed");
    }
    const int rc = RunInXvfb("--max-frames 60 --screenshot '" + (dir / "b.png").string() + "'");
    ASSERT_EQ(rc, 0) << Out();
    EXPECT_THAT(Out(), HasSubstr("on the x11 video driver"));
    ExpectNotBlank(dir / "b.png");
}

// The first window of a 540 x 960 game on a laptop's 1366 x 768 screen: it keeps its portrait
// shape and fits the screen, title bar and all (the picture is the window's drawing area).
TEST_F(SmokeTest, TheFirstWindowFitsA768PixelHighScreen) {
    if (!HaveXvfb()) {
        SKEWER_SKIP_WITHOUT_GL("Xvfb is not installed");
    }
    const fs::path shot = dir / "small.png";
    const int rc = Shell(
        InXvfb(Command("--max-frames 5 --screenshot '" + shot.string() + "'"), "1366x768x24"));
    ASSERT_EQ(rc, 0) << Out();
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info(shot.string().c_str(), &w, &h, &n)) << Out();
    EXPECT_LE(h, 768) << "Xvfb has no window manager, so no title bar to allow for";
    EXPECT_GT(h, 700) << "shrunk only as far as needed";
    EXPECT_NEAR(static_cast<double>(w) / h, 540.0 / 960.0, 0.01) << w << " x " << h;
}

TEST_F(SmokeTest, WithoutASoundCardOneLineOfOursSaysSo) {
    if (!HaveXvfb()) {
        SKEWER_SKIP_WITHOUT_GL("Xvfb is not installed");
    }
    ASSERT_EQ(RunInXvfb("--max-frames 5", "SDL_AUDIODRIVER=alsa"), 0) << Out();
    EXPECT_THAT(Out(), Not(HasSubstr("ALSA lib")));
}

TEST_F(SmokeTest, WithoutADisplayAWindowedRunSaysSoOnceAndRunsHeadless) {
    struct Case {
        const char* name;
        std::string env;
        std::string reason;
    };
    const Case cases[] = {
        {"no display", kNoDisplay, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"a display nobody answers at", kNoDisplay + " DISPLAY=:64998",
         "none answers at DISPLAY=:64998"},
        {"the offscreen driver asked for", "SDL_VIDEODRIVER=offscreen",
         "the offscreen video driver (SDL_VIDEODRIVER=offscreen) shows nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run("--max-frames 30", c.env), 0) << Out();
        const std::string out = Out();
        const std::string line = "No display to show a window on: " + c.reason;
        EXPECT_THAT(out, HasSubstr(line));
        EXPECT_EQ(out.find("running headless"), out.rfind("running headless")) << out;
        EXPECT_THAT(Log(), HasSubstr("Ran 30 frames, 0.5 s of game time"));  // headless, fixed time
    }
}

TEST_F(SmokeTest, WithoutADisplayAScreenshotIsDrawnOffscreen) {
    const int rc =
        Run("--max-frames 30 --screenshot '" + (dir / "c.png").string() + "'", kNoDisplay);
    SkipWithoutOpenGl(rc);
    ASSERT_EQ(rc, 0) << Out();
    EXPECT_THAT(Out(), HasSubstr("running headless"));
    ExpectNotBlank(dir / "c.png");
}

// Starts `command` in the background; the game writes its process id to pid.txt.
pid_t Start(const std::string& command) {
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

TEST_F(SmokeTest, StopSignalsEndTheFrameSaveAndSumUp) {
    struct Case {
        int signal;
        bool window;  // in a window under Xvfb, else headless
    };
    const Case cases[] = {
        {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}, {SIGHUP, true}};
    for (const Case& c : cases) {
        if (c.window && !HaveXvfb()) continue;
        SCOPED_TRACE(testing::Message() << strsignal(c.signal) << (c.window ? " in a window" : ""));
        fs::remove_all(dir / "data");
        const fs::path pidFile = dir / "pid.txt";
        fs::remove(pidFile);
        // The game's shell writes its own id, then becomes the game (under Xvfb that shell is
        // the script's child).
        const std::string run = "echo $$ > '" + pidFile.string() + "'; exec " +
                                Command(c.window ? "" : "--headless --max-frames 100000000");
        const std::string command =
            (c.window ? InXvfb(run) : run) + " > '" + (dir / "out.txt").string() + "' 2>&1";
        const pid_t child = Start(command);
        ASSERT_GT(child, 0);
        // Waits until the run is under way: frames are being played.
        const std::string started = c.window ? "Window:" : "Frame 120:";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Log().find(started) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_THAT(Log(), HasSubstr(started)) << Out();
        const pid_t gamePid = std::stoi(Read(pidFile));
        ASSERT_EQ(kill(gamePid, c.signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal: " << Out();
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << Out();
        EXPECT_THAT(Log(), HasSubstr("Ran "));
    }
}

// Returns the top-level window of `display` that process `pid` made (its _NET_WM_PID), or 0.
Window WindowOfProcess(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &left, &data) == Success &&
            data && items == 1 &&
            *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid))
            found = children[i];
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

// Another X client destroying the game's window ends the run as closing it does: the frame
// ends, progress is saved, the summary is written, status 0 (not Xlib's exit 1 in mid-frame).
TEST_F(SmokeTest, AWindowDestroyedByAnotherClientEndsTheRunAsAClose) {
    if (!HaveXvfb()) {
        SKEWER_SKIP_WITHOUT_GL("Xvfb is not installed");
    }
    const fs::path pidFile = dir / "pid.txt";
    const fs::path displayFile = dir / "display.txt";
    const std::string run = "echo $DISPLAY > '" + displayFile.string() + "'; echo $$ > '" +
                            pidFile.string() + "'; exec " + Command("--level 4");
    const pid_t child = Start(InXvfb(run) + " > '" + (dir / "out.txt").string() + "' 2>&1");
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Log().find("LOADED LEVEL") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_THAT(Log(), HasSubstr("LOADED LEVEL")) << Out();
    std::string name = Read(displayFile);
    name.erase(name.find_last_not_of('\n') + 1);
    Display* display = XOpenDisplay(name.c_str());
    ASSERT_NE(display, nullptr) << "cannot reach the game's X server at " << name;
    const ::Window window = WindowOfProcess(display, std::stoi(Read(pidFile)));
    EXPECT_NE(window, 0u) << "no window of the game";
    if (window != 0) XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << Out();
    EXPECT_EQ(WEXITSTATUS(status), 0) << Out();
    EXPECT_THAT(Out(), Not(HasSubstr("X Error")));
    EXPECT_THAT(Log(), HasSubstr("Ran "));
}

TEST_F(SmokeTest, ADataFolderThatCannotBeWrittenSaysPermissionDenied) {
    // Root writes anywhere: the game then runs as the user nobody.
    std::string asUser;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs setpriv to run as an ordinary user";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    for (const fs::path& data : {locked, locked / "data"}) {
        SCOPED_TRACE(data.string());
        const std::string cmd = asUser + "env ASAN_OPTIONS=detect_leaks=0 '" + game.string() +
                                "' --headless --max-frames 3 --data-dir '" + data.string() + "'";
        ASSERT_EQ(Shell(cmd), 0) << Out();
        const std::string out = Out();
        EXPECT_THAT(out, HasSubstr("Cannot write the log file " + (data / "log.txt").string() +
                                   ": Permission denied"));
        EXPECT_THAT(out, ::testing::ContainsRegex("prefs [^\n]*Permission denied"));
        EXPECT_THAT(out, Not(HasSubstr("No such file")));
    }
}

// --record and --screenshot write only where there is nothing or a regular file of no use to
// the run: anything else is refused, before the run begins, with status 1 and the reason, and
// left as it was.
TEST_F(SmokeTest, RecordAndScreenshotRefuseAnythingButAPlainFileNotOfTheDataFolder) {
    const fs::path data = dir / "data";
    ASSERT_EQ(Run("--headless --max-frames 1 --level 4"), 0) << Out();
    const std::string store = Read(data / "prefs.db");
    std::ofstream(dir / "regular.txt") << "keep";
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "regular.txt", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_directories(dir / "folder");
    fs::create_hard_link(data / "prefs.db", dir / "same-file.db");
    struct Case {
        fs::path target;
        std::string reason;
    };
    const std::string ofData = "it is a file of the data folder " + data.string();
    const Case cases[] = {
        {dir / "fifo", "it is a pipe (FIFO); only a regular file is replaced"},
        {"/dev/null", "it is a device; only a regular file is replaced"},
        {dir / "link", "it is a symbolic link; only a regular file is replaced"},
        {dir / "dangling", "it is a symbolic link; only a regular file is replaced"},
        {dir / "folder", "it is a folder; only a regular file is replaced"},
        {data / "prefs.db", ofData},
        {data / "prefs.db-journal", ofData},
        {data / "analytics.jsonl", ofData},
        {dir / "folder" / ".." / "data" / "log.txt", ofData},
        {dir / "same-file.db", ofData},
    };
    const auto loads = [this] {
        const std::string log = Log();
        int n = 0;
        for (size_t at = log.find("LOADED LEVEL"); at != std::string::npos;
             at = log.find("LOADED LEVEL", at + 1))
            ++n;
        return n;
    };
    for (const char* option : {"--record", "--screenshot"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(option) + " " + c.target.string());
            const int before = loads();
            EXPECT_EQ(Run("--headless --max-frames 5 " + std::string(option) + " '" +
                          c.target.string() + "'"),
                      1);
            EXPECT_THAT(Out(), HasSubstr("Cannot write " + c.target.string() + ": " + c.reason));
            EXPECT_EQ(loads(), before) << "the run began";
        }
    }
    EXPECT_EQ(Read(data / "prefs.db"), store);
    EXPECT_EQ(Read(dir / "regular.txt"), "keep");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_FALSE(fs::exists(data / "prefs.db-journal"));
    // A regular file of the player's own is replaced.
    EXPECT_EQ(Run("--headless --max-frames 5 --record '" + (dir / "regular.txt").string() + "'"), 0)
        << Out();
    EXPECT_NE(Read(dir / "regular.txt"), "keep");
}

// What a run writes on standard output must arrive: written to a full disk or to a closed
// standard output, the level check, the result lines, the balancing summary and the usage end
// with status 1 and the reason on standard error instead of a success.
TEST_F(SmokeTest, StandardOutputThatCannotBeWrittenEndsWith1AndTheReason) {
    fs::create_directories(dir / "levels");
    std::ofstream(dir / "levels" / "01-short.json")
        << skewer::test::ShortLevel(R"({ "position": [0, 0, 8] })");
    const std::string levels = " --content '" + (dir / "levels").string() + "'";
    struct Case {
        const char* name;
        std::string args;
        std::string said;  // on standard error, before the reason
    };
    const Case cases[] = {
        {"the level check", "--check-levels" + levels, "cannot write to standard output: "},
        {"the result lines", "--headless --autoplay --levels 1" + levels,
         "Cannot write the result lines to standard output: "},
        {"the balancing summary",
         "--balance --runs 1 --jobs 1 --out '" + (dir / "report").string() + "'" + levels,
         "cannot write the summary to standard output: "},
        {"the usage", "--help", "cannot write to standard output: "},
    };
    struct Sink {
        const char* redirect;
        const char* reason;
    };
    const Sink sinks[] = {{"> /dev/full", "No space left on device"},
                          {">&-", "Bad file descriptor"}};
    for (const Case& c : cases) {
        for (const Sink& sink : sinks) {
            SCOPED_TRACE(std::string(c.name) + " " + sink.redirect);
            // --balance takes no data folder: its runs have their own.
            const std::string run =
                c.args.starts_with("--balance")
                    ? "env ASAN_OPTIONS=detect_leaks=0 '" + game.string() + "' " + c.args
                    : Command(c.args);
            const std::string cmd = "cd '" + dir.string() + "' && " + run + " " + sink.redirect +
                                    " 2> '" + (dir / "err.txt").string() + "'";
            const int status = std::system(cmd.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_THAT(Read(dir / "err.txt"), HasSubstr(c.said + sink.reason));
        }
    }
}

TEST_F(SmokeTest, BadArgumentsPrintTheUsageAndExitWith2) {
    for (const char* args :
         {"--size 12", "--data-dir --headless", "--fps=-1", "--fly", "-headless"}) {
        EXPECT_EQ(Run(args), 2) << args;
        EXPECT_THAT(Out(), HasSubstr("Usage: skewer")) << args;
    }
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_THAT(Out(), HasSubstr("--max-frames N"));
}

}  // namespace
