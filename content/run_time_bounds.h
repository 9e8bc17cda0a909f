#pragma once
// What a valid level may grow to while it is played, checked ahead: a level is bounded at run
// time (GameManager::kMaxEnemyGroups enemy groups at most), and a level that would go past a
// bound gets a warning from the level checker, since part of what its file says never happens.
// A warning never keeps a level from being played.
//
// Use (the level loader, for each valid level):
//   for (LevelFault& w : RunTimeWarnings(level)) result.warnings.push_back(std::move(w));

#include <vector>

#include "content/level_desc.h"
#include "content/level_file.h"

namespace skewer::content {

/// Returns a warning for each bound `level` would go past in play.
[[nodiscard]] std::vector<LevelFault> RunTimeWarnings(const LevelDesc& level);

}  // namespace skewer::content
