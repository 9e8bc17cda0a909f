/*
 * Assembles one level's scene tree under a single root. BuildLevelObject makes the platforms
 * itself, leaves the hero, the enemies and the marker row to their own builders, and adds the
 * parallax handle. Since all of it hangs under the root, switching that one object off or on hides
 * or shows the whole level.
 */
#include "content/level_builder.h"

#include <fmt/format.h>

#include "content/game_layers.h"
#include "content/hero_builder.h"
#include "content/npc_builder.h"
#include "content/parallax_link.h"
#include "content/yardstick_builder.h"
#include "input_camera/infinity_control.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"

namespace skewer::content {
namespace {

constexpr float kParallaxReach = 0.5f;  // units the drag handle may move either side

// A small object the finger's horizontal drag moves within a band, which the camera's parallax
// layer follows: the view leans towards the side the player steers to.
void BuildParallaxHandle(SceneObject& level) {
    SceneObject& handle = CreateObject("ParallaxHandle", &level);
    auto& drag = handle.AddComponent<InfinityControl>();
    // Only horizontal drag moves the handle; the clamp then holds its x between -0.5 and 0.5.
    drag.mouseXMappingAxis = InfinityControl::Axis::X;
    drag.mouseYMappingAxis = InfinityControl::Axis::None;
    drag.clampInArea = true;
    drag.movementPlane = InfinityControl::Plane::XY;
    drag.minClampVector = {-kParallaxReach, 0};
    drag.maxClampVector = {kParallaxReach, 0};
    handle.AddComponent<ParallaxLink>().control = drag;
}

}  // namespace

// The number serves only for the object's name; the content comes from the description.
SceneObject& BuildLevelObject(const LevelDesc& level, int number, const GameKit& kit) {
    SceneObject& root = CreateObject(fmt::format("Level {}", number));

    SceneObject& platforms = CreateObject("Platforms", &root);
    for (size_t i = 0; i < level.platforms.size(); ++i) {
        const PlatformDesc& p = level.platforms[i];
        SceneObject& platform =
            AddModel(platforms, "Platform", kit.meshes.box, kit.palette.platform, p.center, p.size,
                     Quat(1, 0, 0, 0), false);
        // Names count from 1, so platforms[0] becomes "Platform 1".
        platform.SetName(fmt::format("Platform {}", i + 1));
        platform.SetLayer(kPlatformLayer);
        platform.AddComponent<BoxCollider>();
    }

    BuildHero(root, level, kit);

    SceneObject& npcs = CreateObject("Npcs", &root);
    // A level without enemies still gets its empty group.
    for (const NpcDesc& npc : level.npcs) BuildNpc(npcs, npc, kit);

    BuildYardstick(root, level.markers, kit);
    BuildParallaxHandle(root);
    // Comes last, so the caller receives a complete tree that is switched off.
    root.SetActive(false);
    return root;
}

}  // namespace skewer::content
