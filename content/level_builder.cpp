#include "content/level_builder.h"

#include <fmt/format.h>

#include "content/game_layers.h"
#include "content/hero_builder.h"
#include "content/npc_builder.h"
#include "content/yardstick_builder.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"

namespace skewer::content {

SceneObject& BuildLevelObject(const LevelDesc& level, int number, const GameKit& kit) {
    SceneObject& root = CreateObject(fmt::format("Level {}", number));

    SceneObject& platforms = CreateObject("Platforms", &root);
    for (size_t i = 0; i < level.platforms.size(); ++i) {
        const PlatformDesc& p = level.platforms[i];
        SceneObject& platform =
            AddModel(platforms, "Platform", kit.meshes.box, kit.palette.platform, p.center, p.size,
                     Quat(1, 0, 0, 0), false);
        platform.SetName(fmt::format("Platform {}", i + 1));
        platform.SetLayer(kPlatformLayer);
        platform.AddComponent<BoxCollider>();
    }

    BuildHero(root, level, kit);

    SceneObject& npcs = CreateObject("Npcs", &root);
    for (const NpcDesc& npc : level.npcs) BuildNpc(npcs, npc, kit);

    BuildYardstick(root, level.markers, kit);
    root.SetActive(false);
    return root;
}

}  // namespace skewer::content
