#pragma once
// The figures of the balancing report: one run's result read from its process, the seeds of a
// level's runs, and what the runs of one level add up to (with a 95 % range for the win rate).
// Plain data in, plain data out; app/balance_report.h formats them, app/balance_run.* plays
// the runs.
//
// Use:
//   RunOutcome o = ReadRunOutcome(3, {.code = 0}, "level 3 lost bodies=1 frames=90 "
//                                 "reason=knocked-over time=1.50\n", "");
//   if (!o.result) Log::Error(o.error);
//   LevelSummary s = Summarize(3, "03-crowd", resultsOfLevel3, 1 / 60.0);
//   const Interval range = s.winRange();            // percent

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace skewer::app {

/// Why a run was lost, as its result line says.
enum class LossReason {
    NotGiven,     ///< the line names no reason (or the run was won)
    KnockedOver,  ///< "reason=knocked-over": a big NPC met the spear
    EmptySpear,   ///< "reason=empty-spear": the throw had no body on it
    Other,        ///< a reason this report does not know
};

/// One run's result line, as `skewer --headless --autoplay` prints it.
struct RunResult {
    int level = 0;  ///< the saved level number played
    bool won = false;
    int bodies = 0;      ///< bodies on the spear at the end
    int marker = 0;      ///< marker the throw reached (won runs; 0 for lost ones)
    int64_t frames = 0;  ///< frames from the level's opening to its result
    LossReason reason = LossReason::NotGiven;
    std::optional<double> seconds;  ///< game time of the level, when the line gives it (time=)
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

/// Parses one result line (no line end): "level <n> won bodies=<k> marker=<m> frames=<f>" or
/// "level <n> lost bodies=<k> frames=<f>", then, in any order, " reason=<word>" (lost lines)
/// and " time=<seconds>"; nothing for any other text.
[[nodiscard]] std::optional<RunResult> ParseResultLine(std::string_view line);

/// Reads the outcome of a run of `level` from how its process ended, its standard output
/// (exactly one result line is expected) and its standard error (the last line is quoted when
/// the run failed).
[[nodiscard]] RunOutcome ReadRunOutcome(int level, ProcessEnd end, std::string_view out,
                                        std::string_view err);

/// Returns the seed of the first run of the level in the file `fileName` (its name only): the
/// 64-bit FNV-1a hash of the name, mixed with `base`. A level keeps its seeds when files are
/// added, removed or renamed around it.
[[nodiscard]] uint64_t LevelSeed(uint64_t base, std::string_view fileName);
/// Returns the seed of run `run` (from 0) of that level: LevelSeed + run.
[[nodiscard]] uint64_t RunSeed(uint64_t base, std::string_view fileName, int run);

/// A range of percentages.
struct Interval {
    double low = 0;
    double high = 0;
};
/// Returns the 95 % Wilson score interval of a share of `wins` in `runs`, in percent (0 to 100
/// without runs).
[[nodiscard]] Interval WilsonInterval(int wins, int runs);

/// What the runs of one level add up to, or why it was not played.
struct LevelSummary {
    int level = 0;           ///< level number, from 1; 0 for a level that was not played
    std::string name;        ///< the level file's name without ".json"
    std::string notPlayed;   ///< the first fault of a file that is no valid level; "" otherwise
    uint64_t firstSeed = 0;  ///< seed of its first run
    int mostBodies = 0;      ///< the most bodies the level can give (its forecast)
    int runs = 0;
    int wins = 0;
    int knockedOver = 0;               ///< runs lost because a big NPC met the spear
    int emptySpear = 0;                ///< runs lost because the throw had no body
    int otherLosses = 0;               ///< runs lost for a reason not given, or not known
    double meanBodies = 0;             ///< over all runs
    std::optional<double> meanMarker;  ///< over won runs only; none when no run was won
    double meanSeconds = 0;            ///< game time over all runs
    bool measuredTime = false;         ///< every run gave its game time (else frames × frame time)

    /// Returns the share of runs won, in percent (0 without runs).
    [[nodiscard]] double winPercent() const { return runs > 0 ? 100.0 * wins / runs : 0; }
    /// Returns the 95 % range of the win rate (Wilson), in percent.
    [[nodiscard]] Interval winRange() const { return WilsonInterval(wins, runs); }
};

/// Adds up `results` of one level; `frameTime` is the seconds of game time per frame, for
/// results that do not give their game time.
[[nodiscard]] LevelSummary Summarize(int level, std::string name,
                                     std::span<const RunResult> results, double frameTime);

}  // namespace skewer::app
