#pragma once
// The executable's command line (CLI11): every option with the same `--opt value` and
// `--opt=value` handling, range checks and help text. A bad command line gives the reason and
// the usage, and exit status 2; `--help` gives the usage and status 0.
//
// Use (app/main.cpp):
//   app::ParseResult parsed = app::ParseCommandLine({argv + 1, argv + argc});
//   if (!parsed.options) {
//       std::cerr << parsed.message;
//       return parsed.exitCode;
//   }
//
// Adding an option: a field in Options (with its default), then one line in AddOptions
// (command_line.cpp) with AddFlag, AddWholeNumber, AddSeconds, AddDecimal, AddPath or AddSize;
// checks between options go in CheckOptions there.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skewer::app {

/// Frames a headless run plays when --max-frames is not given (10 s of game time).
inline constexpr int kHeadlessFrames = 600;
/// Seconds of game time per frame in a headless run.
inline constexpr float kHeadlessFrameTime = 1.0f / 60;
/// Levels a headless autoplay run plays when neither --levels nor --max-frames is given.
inline constexpr int kHeadlessAutoplayLevels = 3;
/// Runs of each level in a balancing report when --runs is not given.
inline constexpr int kBalanceRuns = 30;

struct Options {
    bool headless = false;
    bool dev = false;
    int width = 540;  ///< window size in pixels
    int height = 960;
    int maxFrames = -1;       ///< -1: until the window closes (headless: kHeadlessFrames)
    std::optional<int> fps;   ///< frame cap of a window; unset: the display's rate; 0: none
    std::optional<int> msaa;  ///< samples per pixel; unset: 4 on a graphics card, 0 in software
    uint64_t seed = 1;
    std::filesystem::path dataDir;  ///< empty: the host's (desktop: DesktopDataFolder())
    std::filesystem::path screenshot;
    bool autoplay = false;          ///< the built-in player holds the pointer
    std::optional<int> levels;      ///< exit right after this many level results
    std::optional<int> level;       ///< saved level number to start from
    std::filesystem::path content;  ///< level folder; empty: the shipped levels
    std::optional<float> fixedDt;   ///< frame time of a deterministic run, seconds
    bool checkLevels = false;       ///< check the level files and exit
    bool strict = false;            ///< --check-levels: warnings count as faults
    std::filesystem::path preview;  ///< draw a map of this level file as the screenshot
    bool watch = false;             ///< reload the content folder's level files as they change
    bool gameTime = false;          ///< result lines end with the level's seconds of game time
    std::filesystem::path record;   ///< write the run's pointer input here
    std::filesystem::path replay;   ///< play this recorded input back, headless

    std::optional<float> autoplayJitter;  ///< slips of the built-in player, 0 to 1
    bool noScreens = false;               ///< play without menus, win and lose screens
    bool balance = false;                 ///< play every level `runs` times and report
    int runs = kBalanceRuns;              ///< runs of each level in a balancing report
    int jobs = 0;                         ///< runs at once in a balancing report; 0: one a core
    std::filesystem::path out;            ///< folder of the balancing report; empty: working
};

struct ParseResult {
    std::optional<Options> options;  ///< set when the run goes ahead
    int exitCode = 0;                ///< otherwise: 0 after --help, 2 for a bad command line
    std::string message;             ///< otherwise: the usage, after the reason for a bad one
};

/// Parses the arguments after the program name.
[[nodiscard]] ParseResult ParseCommandLine(const std::vector<std::string>& args);
/// Returns the usage text, as --help prints it.
[[nodiscard]] std::string Usage();

}  // namespace skewer::app
