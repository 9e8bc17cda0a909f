#pragma once
// The game scene's materials, made once per run and kept in RenderAssets. Colours are chosen to
// read at a glance from the game camera: the hero blue, ordinary enemies red, big enemies
// purple, the spear warm wood with a steel head, the shield gold, the marker row in bands that
// brighten towards the far end.
//
// Use:
//   const GamePalette p = GamePalette::Get(assets);
//   renderer.SetMaterial(p.platform);

#include <vector>

#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/render_assets.h"

namespace skewer::content {

struct GamePalette {
    Ref<Material> hero, heroFace;
    Ref<Material> npc, bigNpc, npcFace;
    Ref<Material> deadFace;  ///< shown once an enemy is struck or skewered
    Ref<Material> platform, platformSide, sea;
    Ref<Material> spearRod, spearHead;
    Ref<Material> shield, shieldRim;
    Ref<Material> markerPost;
    std::vector<Ref<Material>> markers;  ///< one per band, cycled along the row

    /// Returns the palette in `assets`, making it on first use.
    [[nodiscard]] static GamePalette Get(RenderAssets& assets);
};

}  // namespace skewer::content
