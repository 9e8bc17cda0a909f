#pragma once
// Enemies: ordinary ones (red, the hero's size, skewered by the spear) and big ones (purple,
// half again as tall and much heavier, struck away by the shield), built from the humanoid
// template with an Npc on the root; and the template of the group a struck big enemy turns into.

#include "content/game_kit.h"
#include "content/level_desc.h"

namespace skewer {
class Npc;
}

namespace skewer::content {

inline constexpr float kNpcHeight = 1.7f;     // units
inline constexpr float kBigNpcHeight = 2.6f;  // units
inline constexpr int kEnemyGroupSize = 4;

/// Builds one enemy under `parent` as the level describes it.
Npc& BuildNpc(SceneObject& parent, const NpcDesc& desc, const GameKit& kit);
/// Builds the template of the group a struck big enemy is replaced by: kEnemyGroupSize ordinary
/// enemies as its direct children, in a small wedge facing the template's +z.
SceneObject& BuildEnemyGroupTemplate(const GameKit& kit);

}  // namespace skewer::content
