#pragma once
// One level object of the game scene, built from its description: the platforms, the hero on
// the path, the enemies and the marker row. The object is left inactive; GameManager shows the
// one that matches the saved level.
//
//   Level n (inactive)
//     Platforms / Platform k (BoxCollider on the "Platform" layer, box model)
//     Player (see hero_builder.h)
//     Npcs / Npc k
//     Yardstick / Marker k

#include "content/game_kit.h"
#include "content/level_desc.h"

namespace skewer::content {

/// Builds the level object for `level` as a root of the open scene, inactive.
SceneObject& BuildLevelObject(const LevelDesc& level, int number, const GameKit& kit);

}  // namespace skewer::content
