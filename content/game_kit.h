#pragma once
// GameKit: what the game-scene builders share: the asset store, the meshes and materials made
// from it, and the synthesised sound effects. Made once per run by the executable (or a test)
// and handed to the scene builders, which keep references into it.

#include "content/game_meshes.h"
#include "content/game_palette.h"
#include "content/humanoid.h"
#include "platform/audio/effect_clips.h"
#include "platform/render/render_assets.h"

namespace skewer::content {

struct GameKit {
    RenderAssets& assets;
    CharacterMeshes characters;
    GameMeshes meshes;
    GamePalette palette;
    EffectClips clips;

    /// Makes the meshes and materials in `assets`; `clips` are the game's sound effects.
    GameKit(RenderAssets& assets, EffectClips clips)
        : assets(assets),
          characters(CharacterMeshes::Get(assets)),
          meshes(GameMeshes::Get(assets)),
          palette(GamePalette::Get(assets)),
          clips(std::move(clips)) {}
};

/// Adds a child with a mesh renderer: `mesh` drawn with `material`, placed by the local pose.
SceneObject& AddModel(SceneObject& parent, const char* name, Ref<Mesh> mesh, Ref<Material> material,
                      Vec3 localPosition, Vec3 localScale, Quat localRotation = Quat(1, 0, 0, 0),
                      bool castShadows = true);

/// Returns the rotation whose right, up and forward axes are `right` and (made orthogonal to
/// it) `up`; forward follows from the two.
[[nodiscard]] Quat RotationFromRightUp(Vec3 right, Vec3 up);

}  // namespace skewer::content
