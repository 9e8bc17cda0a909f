/*
 * Fills the palette by asking for each material by name, so that repeated calls on one asset store
 * share the same materials. The store owns them and the palette holds only references, so the
 * store must outlive it.
 */
#include "content/game_palette.h"

#include <memory>

#include "platform/core/math.h"

namespace skewer::content {
namespace {

Ref<Material> Make(RenderAssets& assets, const char* name, Color color, bool lit = true) {
    // A material already in the store is returned as it is and the colour passed in is ignored.
    // Names must therefore be unique: two entries with one name would share the first one's
    // colour.
    if (Material* m = assets.Find<Material>(name)) return *m;
    auto m = std::make_unique<Material>();
    m->name = name;
    m->color = color;
    m->lit = lit;
    // Ownership moves to the store here; the reference returned is to the stored material.
    return assets.Add(std::move(m));
}

}  // namespace

GamePalette GamePalette::Get(RenderAssets& assets) {
    GamePalette p;
    p.hero = Make(assets, "Hero", {0.15f, 0.42f, 0.92f, 1});
    p.heroFace = Make(assets, "HeroFace", {0.98f, 0.86f, 0.72f, 1});
    p.npc = Make(assets, "Npc", {0.88f, 0.2f, 0.16f, 1});
    p.bigNpc = Make(assets, "BigNpc", {0.52f, 0.2f, 0.72f, 1});
    p.npcFace = Make(assets, "NpcFace", {0.98f, 0.9f, 0.8f, 1});
    p.deadFace = Make(assets, "DeadFace", {0.55f, 0.75f, 0.45f, 1});
    p.platform = Make(assets, "Platform", {0.9f, 0.8f, 0.6f, 1});
    p.platformSide = Make(assets, "PlatformSide", {0.7f, 0.55f, 0.38f, 1});
    p.sea = Make(assets, "Sea", {0.16f, 0.42f, 0.62f, 1});
    p.spearRod = Make(assets, "SpearRod", {0.62f, 0.4f, 0.2f, 1});
    p.spearHead = Make(assets, "SpearHead", {0.85f, 0.88f, 0.92f, 1});
    p.shield = Make(assets, "Shield", {0.95f, 0.72f, 0.15f, 1});
    p.shieldRim = Make(assets, "ShieldRim", {0.55f, 0.35f, 0.1f, 1});
    p.markerPost = Make(assets, "MarkerPost", {0.98f, 0.98f, 0.98f, 1});
    // Position in this list, not the number in the name, sets a band's index: "Marker1" is element
    // 0.
    p.markers = {
        Make(assets, "Marker1", {0.35f, 0.8f, 0.35f, 1}),
        Make(assets, "Marker2", {0.6f, 0.85f, 0.25f, 1}),
        Make(assets, "Marker3", {0.92f, 0.85f, 0.2f, 1}),
        Make(assets, "Marker4", {0.98f, 0.6f, 0.15f, 1}),
        Make(assets, "Marker5", {0.95f, 0.3f, 0.2f, 1}),
        Make(assets, "Marker6", {0.85f, 0.2f, 0.55f, 1}),
        Make(assets, "Marker7", {0.5f, 0.3f, 0.9f, 1}),
        Make(assets, "Marker8", {0.2f, 0.55f, 0.95f, 1}),
    };
    return p;
}

}  // namespace skewer::content
