#pragma once
// The balancing report: what many runs of each level by the built-in player add up to, for
// level designers to read the difficulty curve from, as balance.md (a table with a row per
// level file) and balance.svg (a chart). This file holds the formatting only; the figures are
// app/balance_results.h, and app/balance_run.* plays the runs.
//
// Use:
//   std::vector<LevelSummary> rows;                     // Summarize(...) for each level,
//   rows.push_back(Summarize(1, "01-start", runs, 1 / 60.0));   // in file order
//   std::string table = FormatMarkdown(header, rows);   // balance.md
//   std::string chart = FormatSvg(header, rows);        // balance.svg

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/balance_results.h"

namespace skewer::app {

/// What the report says about how it was made.
struct ReportHeader {
    int runs = 0;          ///< runs of each level
    float jitter = 1;      ///< the built-in player's slips
    uint64_t seed = 1;     ///< base seed (see LevelSeed)
    std::string content;   ///< the level folder as given on the command line; empty: shipped
    double frameTime = 0;  ///< seconds of game time per frame (for runs that give no time)
    std::optional<int> onlyLevel;  ///< --level N: the one level played
};

/// Formats balance.md: how the runs were played, the table (a row per level file: a level that
/// was not played says so, with its first fault), the chart.
[[nodiscard]] std::string FormatMarkdown(const ReportHeader& header,
                                         std::span<const LevelSummary> levels);
/// Formats balance.svg: win rate (%, left axis, with its 95 % range) and mean duration (s,
/// right axis) by level; levels that were not played are left out.
[[nodiscard]] std::string FormatSvg(const ReportHeader& header,
                                    std::span<const LevelSummary> levels);
/// Formats the progress line written when every run of a level has ended (no line end).
[[nodiscard]] std::string FormatProgress(const LevelSummary& level, int levelCount);

}  // namespace skewer::app
