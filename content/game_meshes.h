#pragma once
// The meshes the game scene is made of besides the characters: boxes for platforms and
// markers, a cylinder for the spear's rod and the shield, a cone for the spear's head. Each is
// made once per run and kept in RenderAssets, found again by name.
//
// Use:
//   const GameMeshes meshes = GameMeshes::Get(assets);
//   renderer.mesh = meshes.cone;
//
// Every mesh is centred on its local origin; the round ones stand along +y.

#include <memory>

#include "platform/core/mesh.h"
#include "platform/core/ref.h"
#include "platform/render/render_assets.h"

namespace skewer::content {

/// Returns a closed cylinder along y: `radius`, `height`, `segments` around.
[[nodiscard]] std::unique_ptr<Mesh> MakeCylinder(float radius, float height, int segments);
/// Returns a closed cone along y, its base at -height / 2 and its tip at +height / 2.
[[nodiscard]] std::unique_ptr<Mesh> MakeCone(float radius, float height, int segments);

struct GameMeshes {
    Ref<Mesh> box;       ///< unit box
    Ref<Mesh> cylinder;  ///< radius 0.5, height 1
    Ref<Mesh> cone;      ///< radius 0.5, height 1
    Ref<Mesh> sphere;    ///< radius 0.5

    /// Returns the meshes in `assets`, making them on first use.
    [[nodiscard]] static GameMeshes Get(RenderAssets& assets);
};

}  // namespace skewer::content
