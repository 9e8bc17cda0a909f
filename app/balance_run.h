#pragma once
// `skewer --balance`: plays every level of the content folder (or only `--level N`) `runs`
// times and writes the balancing report (app/balance_report.h) as balance.md and balance.svg.
// Level files with faults are listed in the report as not played, with their first fault.
//
// Each run is a process of this same executable, started as
//   skewer --headless --autoplay --no-screens --game-time --autoplay-jitter J --levels 1
//          --level L --seed S --max-frames F --data-dir TMP [--content DIR]
// with S from the level's file name (LevelSeed in app/balance_results.h)
// so that it plays exactly what `--autoplay` plays, from level L on a fresh store in a
// temporary folder (the user's data folder is never touched), and ends at the level's first
// result line, which it prints on its standard output. Processes share nothing, so no state of
// one run can leak into the next, a run that crashes names itself instead of ending the report,
// and `jobs` of them play at once. A run ends when the report's process does, however that ends
// (a kill too: the kernel kills the runs then), and the temporary folder a killed report
// leaves is removed by the next one (platform/files/temp_folder.h).
//
// A progress line for each level goes to standard error once all its runs have ended (in level
// order); standard output gets one summary line at the end. A run that fails stops the report:
// nothing is written, and the run, its seed and its last error line are named.
//
// Use (app/main.cpp; `levels` is --content, else the shipped levels):
//   if (options.balance) return app::RunBalance(options, levels);

#include <filesystem>
#include <ostream>

#include "app/command_line.h"

namespace skewer::app {

/// Frames a run may take before it counts as stuck (an hour of game time at 1/60 s).
inline constexpr int kBalanceRunFrames = 60 * 60 * 60;

/// Plays the report of the level files in `levels` (every level, or only --level N) and writes
/// its files; returns the exit status: 0; 1 when a run failed or a file or the summary cannot be
/// written; 2 when --level names no playable level; 3 when no level can be played; 128 + N after
/// stop signal N.
[[nodiscard]] int RunBalance(const Options& options, const std::filesystem::path& levels,
                             std::ostream& progress, std::ostream& summary);
/// Same, with progress on standard error and the summary on standard output.
[[nodiscard]] int RunBalance(const Options& options, const std::filesystem::path& levels);

}  // namespace skewer::app
