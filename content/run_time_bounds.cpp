/*
 * Counts a level's big NPCs and returns a single entry against "npcs" when there are more than
 * GameManager::kMaxEnemyGroups. A level exactly at the bound, or one without NPCs, gives an empty
 * list.
 */
#include "content/run_time_bounds.h"

#include <fmt/format.h>

#include <algorithm>

#include "level_flow/game_manager.h"

namespace skewer::content {

std::vector<LevelFault> RunTimeWarnings(const LevelDesc& level) {
    std::vector<LevelFault> warnings;
    const auto big = static_cast<int>(std::count_if(level.npcs.begin(), level.npcs.end(),
                                                    [](const NpcDesc& n) { return n.big; }));
    if (big > GameManager::kMaxEnemyGroups)
        warnings.push_back(
            {level.file, "npcs",
             fmt::format("{} big NPCs, but a level makes at most {} groups: the bodies of the "
                         "others shrink away alone, without a group",
                         big, GameManager::kMaxEnemyGroups)});
    return warnings;
}

}  // namespace skewer::content
