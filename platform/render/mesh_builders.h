#pragma once
// Builders of the primitive meshes everything in the game is made of. Each mesh is centred on
// its local origin, with unit normals, uvs in 0..1 and counter-clockwise triangles seen from
// outside.
//
// Use:
//   std::unique_ptr<Mesh> box = MakeBox({1, 2, 1});
//   renderer.mesh = *box;     // keep the unique_ptr alive (e.g. in RenderAssets)

#include <memory>

#include "platform/core/mesh.h"

namespace skewer {

/// Returns a box of `size` (metres): 4 vertices per face (24), 12 triangles.
[[nodiscard]] std::unique_ptr<Mesh> MakeBox(Vec3 size = {1, 1, 1});
/// Returns a UV sphere: (rings + 1) × (segments + 1) vertices, segments × (2 rings − 2)
/// triangles (one per segment at each pole). segments ≥ 3, rings ≥ 2.
[[nodiscard]] std::unique_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 24,
                                               int rings = 16);
/// Returns a capsule along y: total `height` from tip to tip (at least 2 × radius), a
/// hemisphere of `rings` rows at each end and a straight band between them:
/// (2 rings + 2) × (segments + 1) vertices, 4 rings × segments triangles (a capsule of no
/// straight part is a sphere of 2 rings rows).
[[nodiscard]] std::unique_ptr<Mesh> MakeCapsule(float radius = 0.5f, float height = 2,
                                                int segments = 24, int rings = 8);
/// Returns a flat plane in x–z facing +y, `width` along x and `depth` along z, split into
/// `divisions` × `divisions` squares: (divisions + 1)² vertices, 2 divisions² triangles.
[[nodiscard]] std::unique_ptr<Mesh> MakePlane(float width = 10, float depth = 10,
                                              int divisions = 1);

}  // namespace skewer
