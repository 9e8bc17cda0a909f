#include "app/command_line.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "content/level_file.h"
#include "level_flow/level_manager.h"

namespace skewer::app {
namespace {

// ---- Option kinds ---------------------------------------------------------------------------
// Each turns the text of one value into `out`, or returns why it cannot (then `out` is left as
// it was). CLI11 runs the same function as the option's check and as its conversion, so the
// check and the value never disagree.
template <class T>
using Parser = std::function<std::string(const std::string& text, T& out)>;

template <class T>
CLI::Option* AddParsed(CLI::App& app, const std::string& name, const std::string& valueName,
                       Parser<T> parse, std::function<void(const T&)> store,
                       const std::string& help) {
    CLI::Option* option = app.add_option_function<std::string>(
        name,
        [parse, store](const std::string& text) {
            T value{};
            if (parse(text, value).empty()) store(value);
        },
        help);
    option->check(CLI::Validator(
        [&app, parse, valueName](std::string& text) -> std::string {
            // CLI11 takes the next argument as the value whatever it is; an option is refused
            // rather than read as a folder or file name.
            const std::string flag = text.substr(0, text.find('='));
            if (text.starts_with("--") || (flag.starts_with("-") && app.get_option_no_throw(flag)))
                return fmt::format(
                    "needs a {}, not the option '{}' (write ./{} for a name that "
                    "starts with a dash)",
                    valueName, text, text);
            T scratch{};
            return parse(text, scratch);
        },
        ""));
    option->type_name(valueName);
    return option;
}

template <class T>
std::function<void(const T&)> StoreIn(T& target) {
    return [&target](const T& value) { target = value; };
}

// Reads a decimal whole number with nothing around it: no sign for unsigned types, no spaces,
// no hex or octal forms (CLI11's own reading takes "010" as 8 and "-1" as the largest value).
template <class T>
std::optional<T> ReadWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty() || text[0] == '+') return std::nullopt;
    return value;
}

// Reads a decimal number with nothing around it: digits with an optional sign in front, point
// and exponent ("-1.5", ".25", "2e-3"); no spaces, no '+' in front, no hexadecimal form.
// (strtof, not from_chars: the browser's C++ library has no from_chars for floats; the game
// never changes the C locale, so the point is '.'.)
std::optional<float> ReadDecimal(const std::string& text) {
    const bool plain = !text.empty() && text[0] != '+' &&
                       text.find_first_not_of("0123456789.eE+-") == std::string::npos;
    if (!plain) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
    return value;
}

// Adds `--name N` for a whole number from `min` to `max`, into `target` (an integer or an
// optional integer).
template <class T, class Target>
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, Target& target, T min, T max,
                            const std::string& help) {
    Parser<Target> parse = [min, max](const std::string& text, Target& out) -> std::string {
        const std::optional<T> value = ReadWhole<T>(text);
        if (!value || *value < min || *value > max)
            return fmt::format("needs a whole number from {} to {}, not '{}'", min, max, text);
        out = *value;
        return {};
    };
    return AddParsed<Target>(app, name, "N", parse, StoreIn(target), help);
}

// Adds `--name X` for a decimal number from `min` to `max` (`what` names it in the error),
// into `target` (a float or an optional float).
template <class Target>
CLI::Option* AddDecimal(CLI::App& app, const std::string& name, const std::string& valueName,
                        const std::string& what, Target& target, float min, float max,
                        const std::string& help) {
    Parser<Target> parse = [what, min, max](const std::string& text, Target& out) -> std::string {
        const std::optional<float> value = ReadDecimal(text);
        if (!value || !std::isfinite(*value) || *value < min || *value > max)
            return fmt::format("needs {} from {} to {}, not '{}'", what, min, max, text);
        out = *value;
        return {};
    };
    return AddParsed<Target>(app, name, valueName, parse, StoreIn(target), help);
}

// Adds `--name S` for a time in seconds, from `min` to `max`, into `target` (a float or an
// optional float).
template <class Target>
CLI::Option* AddSeconds(CLI::App& app, const std::string& name, Target& target, float min,
                        float max, const std::string& help) {
    return AddDecimal(app, name, "S", "seconds", target, min, max, help);
}

// Adds `--name PATH` for a file or folder name, which may not be empty.
CLI::Option* AddPath(CLI::App& app, const std::string& name, const std::string& valueName,
                     std::filesystem::path& target, const std::string& help) {
    Parser<std::filesystem::path> parse = [valueName](const std::string& text,
                                                      std::filesystem::path& out) -> std::string {
        if (text.empty()) return fmt::format("needs a {}, not an empty name", valueName);
        out = text;
        return {};
    };
    return AddParsed<std::filesystem::path>(app, name, valueName, parse, StoreIn(target), help);
}

// Adds `--name WxH` for a size in pixels, each side from `min` to `max`.
CLI::Option* AddSize(CLI::App& app, const std::string& name, int& width, int& height, int min,
                     int max, const std::string& help) {
    using Size = std::pair<int, int>;
    Parser<Size> parse = [min, max](const std::string& text, Size& out) -> std::string {
        const auto x = text.find('x');
        const auto w = x == std::string::npos ? std::nullopt : ReadWhole<int>(text.substr(0, x));
        const auto h = x == std::string::npos ? std::nullopt : ReadWhole<int>(text.substr(x + 1));
        if (!w || !h || *w < min || *h < min || *w > max || *h > max)
            return fmt::format("needs WxH with sides from {} to {}, e.g. 540x960, not '{}'", min,
                               max, text);
        out = {*w, *h};
        return {};
    };
    auto store = [&width, &height](const Size& size) {
        width = size.first;
        height = size.second;
    };
    return AddParsed<Size>(app, name, "WxH", parse, store, help);
}

// Adds `--name` that sets `target` when given.
CLI::Option* AddFlag(CLI::App& app, const std::string& name, bool& target,
                     const std::string& help) {
    return app.add_flag(name, target, help);
}

// ---- The options ----------------------------------------------------------------------------

constexpr int kMinSide = 64;    // pixels
constexpr int kMaxSide = 8192;  // pixels
constexpr int kMaxFps = 1000;
constexpr int kMaxMultisamples = 16;
constexpr int kMaxLevels = 1000000;      // results a run may wait for
constexpr float kMinFrameTime = 0.001f;  // seconds
constexpr float kMaxFrameTime = 0.1f;    // seconds
constexpr int kMaxBalanceRuns = 100000;  // runs of each level
constexpr int kMaxBalanceJobs = 1024;    // processes at once

void AddOptions(CLI::App& app, Options& o) {
    AddFlag(app, "--headless", o.headless,
            "run without a window or sound, at a fixed 1/60 s frame time, as fast as the machine "
            "allows");
    AddSize(app, "--size", o.width, o.height, kMinSide, kMaxSide,
            "window size in pixels (default 540x960)");
    AddWholeNumber(app, "--max-frames", o.maxFrames, 0, std::numeric_limits<int>::max(),
                   fmt::format("stop after N frames (default: until the window closes; "
                               "headless: {})",
                               kHeadlessFrames));
    AddWholeNumber(app, "--fps", o.fps, 0, kMaxFps,
                   "frames per second at most in a window (default: the display's refresh rate, "
                   "or 60 where it is unknown; 0: no cap)");
    AddWholeNumber(app, "--msaa", o.msaa, 0, kMaxMultisamples,
                   "samples per pixel for smooth edges, where the graphics driver offers them "
                   "(default: 4 on a graphics card, none on a software renderer such as "
                   "llvmpipe; 0: none)");
    AddPath(app, "--screenshot", "FILE", o.screenshot,
            "write a PNG of the last frame; headless, or with no display, it is drawn "
            "offscreen; exits with status 1 when it cannot be drawn or written");
    AddPath(app, "--data-dir", "DIR", o.dataDir,
            "folder for prefs.db, analytics.jsonl and log.txt (default: see below)");
    AddWholeNumber(app, "--seed", o.seed, uint64_t{0}, std::numeric_limits<uint64_t>::max(),
                   "seed of the random numbers (default 1)");
    AddFlag(app, "--dev", o.dev, "development run");
    AddFlag(app, "--autoplay", o.autoplay,
            fmt::format("a built-in player plays through the pointer: the finger down for the "
                        "spear, up for the shield, steering by dragging (headless, with no "
                        "--levels or --max-frames: {} levels)",
                        kHeadlessAutoplayLevels));
    AddWholeNumber(app, "--levels", o.levels, 1, kMaxLevels,
                   "exit with status 0 right after the N-th level result line, before the next "
                   "level or the retry begins");
    AddWholeNumber(app, "--level", o.level, -LevelManager::kLevelLimit, LevelManager::kLevelLimit,
                   "set the saved level to N before starting (levels repeat in a cycle)");
    AddPath(app, "--content", "DIR", o.content,
            "play the level files of DIR instead of the shipped ones");
    AddSeconds(app, "--fixed-dt", o.fixedDt, kMinFrameTime, kMaxFrameTime,
               "every frame lasts S seconds of game time, for a run that is the same every "
               "time (headless default: 1/60)");
    AddFlag(app, "--check-levels", o.checkLevels,
            fmt::format("check every level file of the content folder, print each fault and "
                        "then each warning (docs/levels.md), and exit with status 0, or {} when "
                        "any is faulty; takes --content, --strict and --data-dir only",
                        content::kCheckLevelsFailed));
    AddFlag(app, "--strict", o.strict,
            fmt::format("with --check-levels: warnings count as faults (exit status {} when "
                        "there is any)",
                        content::kCheckLevelsFailed));
    AddPath(app, "--preview", "FILE", o.preview,
            "draw a top-down map of the level file FILE (ground, path and steering band, NPCs "
            "with their detection circles, where struck big NPCs land, the markers, the throw's "
            "landing places and every warning) offscreen into the --screenshot file, and exit; "
            "takes --size");
    AddFlag(app, "--watch", o.watch,
            "reload a level file of the content folder (--content, or the shipped levels) when "
            "it is saved: a level being played starts again as saved, and a file with faults "
            "shows them on screen while the last good version stays");
    AddFlag(app, "--game-time", o.gameTime,
            "end each result line with time=<s>, the seconds of game time from the level's "
            "opening to its end (slow motion counts at its own pace)");
    AddDecimal(app, "--autoplay-jitter", "X", "a number", o.autoplayJitter, 0.0f, 1.0f,
               "slips of the built-in player: 0 plays exactly, 1 like an average new player "
               "(late stance changes, loose aim, nearer shield decisions); default 0.2, and 1 "
               "for --balance");
    AddFlag(app, "--no-screens", o.noScreens,
            "play without the menus, win and lose screens: each level starts at once and the "
            "next one, or the retry, follows by itself");
    AddFlag(app, "--balance", o.balance,
            "balancing report: play every level (or only --level N) --runs times headless, "
            "each run from that level on a fresh store with a seed of its own, and write "
            "balance.md and balance.svg; takes --runs, --jobs, --out, --level, --seed, "
            "--autoplay-jitter and --content");
    AddWholeNumber(app, "--runs", o.runs, 1, kMaxBalanceRuns,
                   fmt::format("runs of each level for --balance (default {})", kBalanceRuns));
    AddWholeNumber(app, "--jobs", o.jobs, 1, kMaxBalanceJobs,
                   "runs at once for --balance (default: one for each core)");
    AddPath(app, "--out", "DIR", o.out,
            "folder for --balance to write balance.md and balance.svg in (default: the working "
            "folder)");
    AddPath(app, "--record", "FILE", o.record,
            "write the pointer input of this run to FILE (docs/replays.md)");
    AddPath(app, "--replay", "FILE", o.replay,
            "play the input recorded in FILE back, headless, with its seed, screen size, saved "
            "store and frame times, to the same result lines and store; not with --record, "
            "--seed, --size, --level, --fixed-dt, --autoplay, --no-screens or --screenshot")
        ->excludes("--record")
        ->excludes("--seed")
        ->excludes("--size")
        ->excludes("--level")
        ->excludes("--fixed-dt")
        ->excludes("--autoplay")
        ->excludes("--no-screens")
        ->excludes("--screenshot");
}

// Returns why the options given are refused around --balance, or nothing: --balance plays with
// its own settings and takes only the options it uses; --runs, --jobs and --out need it.
std::string CheckBalance(const CLI::App& app) {
    constexpr std::string_view kOwn[] = {"--runs", "--jobs", "--out"};
    constexpr std::string_view kUsed[] = {"--balance", "--seed", "--autoplay-jitter", "--content",
                                          "--level"};
    const bool balance = app.count("--balance") > 0;
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0 || option->get_lnames().empty()) continue;
        const std::string name = "--" + option->get_lnames().front();
        const bool own = std::find(std::begin(kOwn), std::end(kOwn), name) != std::end(kOwn);
        if (!balance && own) return name + " needs --balance";
        if (balance && !own &&
            std::find(std::begin(kUsed), std::end(kUsed), name) == std::end(kUsed))
            return "--balance cannot be used with " + name;
    }
    return {};
}

// Returns "<tool> cannot be used with <option>" for the first option given that `tool`, a
// desktop tool with options of its own, does not take; nothing when every one is taken.
std::string TakesOnly(const CLI::App& app, std::string_view tool,
                      std::initializer_list<std::string_view> taken) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0 || option->get_lnames().empty()) continue;
        const std::string name = "--" + option->get_lnames().front();
        if (std::find(taken.begin(), taken.end(), name) == taken.end())
            return fmt::format("{} cannot be used with {}", tool, name);
    }
    return {};
}

// Returns why the options given beside --preview are refused, or nothing: it draws one
// picture and takes only what that picture needs.
std::string CheckPreview(const CLI::App& app) {
    if (app.count("--preview") == 0) return {};
    if (app.count("--screenshot") == 0) return "--preview needs --screenshot FILE";
    return TakesOnly(app, "--preview", {"--preview", "--screenshot", "--size"});
}

// Returns why the options given beside --check-levels are refused, or nothing: it reads level
// files and plays nothing, so an option of a run (--record, --screenshot, ...) would be
// accepted and do nothing. The data folder, a setting of every use of the game, may be named.
std::string CheckLevelCheck(const CLI::App& app) {
    if (app.count("--check-levels") == 0) return {};
    return TakesOnly(app, "--check-levels",
                     {"--check-levels", "--content", "--strict", "--data-dir"});
}

// Checks that need more than one option; returns why the combination is refused, or nothing.
std::string CheckOptions(const CLI::App& app, const Options& o) {
    if (std::string why = CheckBalance(app); !why.empty()) return why;
    if (std::string why = CheckPreview(app); !why.empty()) return why;
    if (o.strict && !o.checkLevels) return "--strict needs --check-levels";
    if (o.watch && (o.checkLevels || o.balance || !o.replay.empty()))
        return "--watch needs a run that plays the levels, not --check-levels, --balance or "
               "--replay";
    if (std::string why = CheckLevelCheck(app); !why.empty()) return why;
    if (o.autoplayJitter && !o.autoplay && !o.balance)
        return "--autoplay-jitter needs --autoplay or --balance";
    return {};
}

constexpr const char* kFooter =
    R"(Without a display, a run in a window says so in one line and runs headless
(a screenshot is then drawn offscreen).

The data folder holds the progress (prefs.db), the analytics events
(analytics.jsonl) and the log (log.txt). By default it is skewer under
$XDG_DATA_HOME, else ~/.local/share/skewer; with neither XDG_DATA_HOME nor HOME
set, skewer-data in the working folder.

Each level that ends prints one line on standard output:
  level <n> won bodies=<k> marker=<m> frames=<f>
  level <n> lost bodies=<k> frames=<f> reason=<r>
(n the saved level number played, k the bodies on the spear, m the marker the
throw reached, f the frames since the level opened, r knocked-over when a big
enemy met the spear or empty-spear when the throw reached no marker; with
--game-time each line ends with time=<s>). A headless run prints nothing else
there.
Exit status: 0 when the run ends; 1 when it cannot draw, a screenshot that was
asked for is not written, a headless run's progress cannot be saved, or
standard output cannot be written (the reason on standard error); 2 for a bad
command line; 3 when the level files have a fault (--check-levels) or none
can be played; 128 + N after signal N (SIGINT, SIGTERM, SIGHUP: the frame ends,
progress is saved, the summary written).
With --record: 1 when the file cannot be written. With --replay: 2 when the
file is not a replay this build reads; 3 when it was recorded with other level
files or seed. A replay without --data-dir keeps the store in memory.)";

constexpr size_t kHelpWidth = 80;       // characters per line of the usage text
constexpr size_t kHelpNameColumn = 22;  // characters before an option's description

// CLI11's formatter with option descriptions wrapped at word boundaries to the help width.
class WrappingFormatter : public CLI::Formatter {
  public:
    // The value's name only: options that exclude each other say so in their descriptions.
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string opts = CLI::Formatter::make_option_opts(option);
        return opts.substr(0, opts.find(" " + get_label("Excludes") + ":"));
    }
    std::string make_option_desc(const CLI::Option* option) const override {
        const size_t width = kHelpWidth - get_column_width();
        std::string out, line;
        std::istringstream words(option->get_description());
        for (std::string word; words >> word;) {
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                out += line + '\n';
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        return out + line;
    }
};

// Makes the parser with every option, writing into `o`.
std::unique_ptr<CLI::App> MakeParser(Options& o) {
    auto app = std::make_unique<CLI::App>(
        "Skewer: run along the path, skewer the small ones, shield off the big ones.", "skewer");
    app->set_help_flag("-h,--help", "show this text and exit");
    app->footer(kFooter);
    auto formatter = std::make_shared<WrappingFormatter>();
    formatter->column_width(kHelpNameColumn);
    formatter->label("OPTIONS", "options");
    app->formatter(formatter);
    AddOptions(*app, o);
    return app;
}

}  // namespace

std::string Usage() {
    Options scratch;
    return MakeParser(scratch)->help();
}

namespace {

// Returns why `args` hold a word of one dash and several letters where an option is due, or
// nothing. CLI11 reads "-headless" as the short options -h -e -a ..., and -h is the help: the
// run would print the usage and exit 0 instead of refusing a mistyped option. A value may
// start with a dash (--level -5), so the word after an option that takes one is left alone.
std::string CheckSingleDashWords(const CLI::App& app, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.starts_with("--")) {
            const CLI::Option* option = app.get_option_no_throw(word);
            if (word.find('=') == std::string::npos && option && option->get_expected_min() > 0)
                ++i;  // its value
            continue;
        }
        if (word.size() > 2 && word[0] == '-')
            return fmt::format("unknown option '{}' (options start with two dashes: -{})", word,
                               word);
    }
    return {};
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    const std::unique_ptr<CLI::App> app = MakeParser(o);
    if (std::string why = CheckSingleDashWords(*app, args); !why.empty())
        return {std::nullopt, 2, fmt::format("skewer: {}\n\n{}", why, app->help())};
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 reads from the back
    try {
        app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, app->help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2, fmt::format("skewer: {}\n\n{}", e.what(), app->help())};
    }
    if (std::string why = CheckOptions(*app, o); !why.empty())
        return {std::nullopt, 2, fmt::format("skewer: {}\n\n{}", why, app->help())};
    return {o, 0, {}};
}

}  // namespace skewer::app
