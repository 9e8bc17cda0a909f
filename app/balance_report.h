#pragma once
// The balancing report: what many runs of each level by the built-in player add up to, for
// level designers to read the difficulty curve from. This file holds the arithmetic and the
// formatting only (plain data in, text out); app/balance_run.* plays the runs.
//
// Use:
//   RunOutcome o = ReadRunOutcome(3, {.code = 0}, "level 3 won bodies=4 marker=4 frames=1200\n",
//   ""); if (!o.result) fail(o.error); LevelSummary s = Summarize(3, "03-crowd", resultsOfLevel3, 1
//   / 60.0); std::string table = FormatMarkdown(header, summaries);   // balance.md std::string
//   chart = FormatSvg(header, summaries);        // balance.svg

#include <cstdint>
#include <optional>

#include <span>
#include <string>
#include <string_view>
#include "combat/player_controller.h"

namespace skewer::app {

/// One run's result line, as `skewer --headless --autoplay` prints it.
struct RunResult {
    int level = 0;  ///< the saved level number played
    bool won = false;
    int bodies = 0;      ///< bodies on the spear at the end
    int marker = 0;      ///< marker the throw reached (won runs; 0 for lost ones)
    int64_t frames = 0;  ///< frames from the level's opening to its result
    /// Why a lost run was lost; None for won runs and lost lines that do not say.
    LossReason reason = LossReason::None;
};

/// How a run's process ended: an exit code, or the signal that killed it.
struct ProcessEnd {
    int code = 0;    ///< exit status when it exited
    int signal = 0;  ///< > 0: killed by this signal
};

/// A run's result, or why it has none.
struct RunOutcome {
    std::optional<RunResult> result;
    std::string error;  ///< set when there is no result: what went wrong, in a few words
};

/// Parses one result line (no line end), "level <n> won bodies=<k> marker=<m> frames=<f>" or
/// "level <n> lost bodies=<k> frames=<f> reason=<knocked-over|empty-spear>" (lines of earlier
/// builds, without the reason, still parse); nothing for any other text.
[[nodiscard]] std::optional<RunResult> ParseResultLine(std::string_view line);

/// Reads the outcome of a run of `level` from how its process ended, its standard output
/// (exactly one result line is expected) and its standard error (the last line is quoted when
/// the run failed).
[[nodiscard]] RunOutcome ReadRunOutcome(int level, ProcessEnd end, std::string_view out,
                                        std::string_view err);

/// Returns the seed of run `run` (from 0) of level `level` (from 1) when every level gets
/// `runs` runs: `base` + (level − 1) × runs + run, so that no two runs of a report share one.
[[nodiscard]] uint64_t RunSeed(uint64_t base, int level, int run, int runs);

/// What the runs of one level add up to.
struct LevelSummary {
    int level = 0;     ///< level number, from 1
    std::string name;  ///< the level file's name without ".json"
    int runs = 0;
    int wins = 0;
    double meanBodies = 0;             ///< over all runs
    std::optional<double> meanMarker;  ///< over won runs only; none when no run was won
    int knockedOver = 0;               ///< lost runs whose hero a big enemy knocked over
    int emptySpear = 0;                ///< lost runs whose throw reached no marker
    double meanSeconds = 0;            ///< game time over all runs: frames × frame time

    /// Returns the share of runs won, in percent (0 without runs).
    [[nodiscard]] double winPercent() const { return runs > 0 ? 100.0 * wins / runs : 0; }
};

/// Adds up `results` of one level; `frameTime` is the seconds of game time per frame.
[[nodiscard]] LevelSummary Summarize(int level, std::string name,
                                     std::span<const RunResult> results, double frameTime);

/// What the report says about how it was made.
struct ReportHeader {
    int runs = 0;          ///< runs of each level
    float jitter = 1;      ///< the built-in player's slips
    uint64_t seed = 1;     ///< base seed (see RunSeed)
    std::string content;   ///< the level folder as given on the command line; empty: shipped
    double frameTime = 0;  ///< seconds of game time per frame
};

/// Formats balance.md: how the runs were played, the table (a row per level), the chart.
[[nodiscard]] std::string FormatMarkdown(const ReportHeader& header,
                                         std::span<const LevelSummary> levels);
/// Formats balance.svg: win rate (%, left axis) and mean duration (s, right axis) by level.
[[nodiscard]] std::string FormatSvg(const ReportHeader& header,
                                    std::span<const LevelSummary> levels);
/// Formats the progress line written when every run of a level has ended (no line end).
[[nodiscard]] std::string FormatProgress(const LevelSummary& level, int levelCount);

}  // namespace skewer::app
