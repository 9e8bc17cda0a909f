#pragma once
// Mesh: triangle geometry shared by renderers and mesh colliders. Plain data; meshes are built
// in code (boxes, spheres, capsules, planes) by content and kept for the whole run.
//
// Vertex i has position vertices[i] and normal normals[i] (local space, units); every three
// entries of `indices` make one triangle, counter-clockwise seen from outside.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace skewer {

class Mesh final : public Object {
  public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;

    /// Returns the local-space box around every vertex (empty box at the origin when none).
    [[nodiscard]] Bounds bounds() const {
        if (vertices.empty()) return {};
        Vec3 lo = vertices[0], hi = vertices[0];
        for (const Vec3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        return Bounds::FromMinMax(lo, hi);
    }
    [[nodiscard]] size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace skewer
