#pragma once
// Level warnings: what a valid level does that its designer most probably did not mean, found
// from the level's forecast (content/level_forecast.h): feet, markers or the path that stand on
// no platform top or inside a box, NPCs the hero can never reach, ordinary NPCs that stand in
// the throw's way, big NPCs whose bodies land off the ground or past the end of the path, fewer
// markers than bodies, and levels that cannot be won. A warning never keeps a level from being
// played; `skewer --check-levels` prints them after the faults, and `--strict` counts them as
// faults.
//
// Use:
//   for (const LevelWarning& w : FindLevelWarnings(level)) out << FormatWarning(level.file, w);
//
// Adding a warning: a function in level_warnings.cpp that reads the level and its forecast and
// adds LevelWarnings, and one line for it in kChecks there (the order of that table is the
// order warnings are printed in).

#include <string>
#include <string_view>
#include <vector>

#include "content/level_desc.h"
#include "content/level_forecast.h"

namespace skewer::content {

/// One warning about a valid level.
struct LevelWarning {
    std::string field;         ///< path of the field, e.g. "npcs[3].position"; "" for the level
    std::string reason;        ///< what will happen in play, and why
    std::vector<Vec3> places;  ///< where on the level it is (for the preview); may be empty
};

/// Returns every warning about `level` (a valid level), in the order of the checks.
[[nodiscard]] std::vector<LevelWarning> FindLevelWarnings(const LevelDesc& level,
                                                          const LevelForecast& forecast);
/// Same, working out the forecast first.
[[nodiscard]] std::vector<LevelWarning> FindLevelWarnings(const LevelDesc& level);

/// Formats a warning as one line: "file: warning: field: reason" ("file: warning: reason"
/// without a field).
[[nodiscard]] std::string FormatWarning(std::string_view file, const LevelWarning& warning);

/// Names of the checks, in their order (for tests and documentation).
[[nodiscard]] std::vector<std::string> LevelWarningChecks();

}  // namespace skewer::content
