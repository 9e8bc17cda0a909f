/*
 * Builds round meshes from two parts, a side wall and flat caps, which append to whatever the mesh
 * already holds. The shared set is looked up by name in the asset store, and a mesh is built only
 * when the lookup finds none.
 */
#include "content/game_meshes.h"

#include <cmath>
#include <numbers>

#include "platform/render/mesh_builders.h"

namespace skewer::content {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Adds a flat disc at height y facing `normalY` (+1 up, -1 down).
void AddCap(Mesh& mesh, float radius, float y, float normalY, int segments) {
    // Indices count from the vertices already present, so several parts can share one mesh.
    const auto centre = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({0, y, 0});
    mesh.normals.push_back({0, normalY, 0});
    mesh.uvs.push_back({0.5f, 0.5f});
    // Runs one past the last segment: the first rim point is repeated, so a cap of 16 segments has
    // 18 vertices with its centre.
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        mesh.vertices.push_back({radius * std::cos(phi), y, radius * std::sin(phi)});
        mesh.normals.push_back({0, normalY, 0});
        mesh.uvs.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // The angle grows from +x towards +z, which is clockwise seen from above, so the upward
        // cap swaps a and b.
        const uint32_t a = centre + 1 + s, b = a + 1;
        // Counter-clockwise seen from the side the normal points to.
        if (normalY > 0)
            mesh.indices.insert(mesh.indices.end(), {centre, b, a});
        else
            mesh.indices.insert(mesh.indices.end(), {centre, a, b});
    }
}

// Adds the side of a (truncated) cone from radius r0 at y0 to r1 at y1.
void AddSide(Mesh& mesh, float r0, float y0, float r1, float y1, int segments) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    // The cylinder gives 0, a level normal; the cone of radius 0.5 and height 1 gives 0.5. The two
    // heights must differ, since their difference is the divisor.
    const float slope = (r0 - r1) / (y1 - y0);  // normal tilt towards +y for a cone
    // The seam column is doubled because the same place needs u = 0 on one side and u = 1 on the
    // other.
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 n = glm::normalize(Vec3(std::cos(phi), slope, std::sin(phi)));
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        mesh.vertices.push_back({r0 * std::cos(phi), y0, r0 * std::sin(phi)});
        mesh.normals.push_back(n);
        mesh.uvs.push_back({u, 0});
        mesh.vertices.push_back({r1 * std::cos(phi), y1, r1 * std::sin(phi)});
        mesh.normals.push_back(n);
        mesh.uvs.push_back({u, 1});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Each column holds a lower and then an upper vertex: a and b are this column's, d and c
        // the next one's. At a cone's tip b and c coincide, so the first triangle has no area and
        // the second forms the wall.
        const uint32_t a = base + 2 * s, b = a + 1, c = a + 3, d = a + 2;
        mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
}

}  // namespace

std::unique_ptr<Mesh> MakeCylinder(float radius, float height, int segments) {
    auto mesh = std::make_unique<Mesh>();
    mesh->name = "Cylinder";
    const float h = height * 0.5f;
    AddSide(*mesh, radius, -h, radius, h, segments);
    // The caps have their own rim vertices rather than sharing the side's, which keeps the edge
    // sharp in shading.
    AddCap(*mesh, radius, h, 1, segments);
    AddCap(*mesh, radius, -h, -1, segments);
    return mesh;
}

std::unique_ptr<Mesh> MakeCone(float radius, float height, int segments) {
    auto mesh = std::make_unique<Mesh>();
    mesh->name = "Cone";
    const float h = height * 0.5f;
    AddSide(*mesh, radius, -h, 0, h, segments);
    AddCap(*mesh, radius, -h, -1, segments);
    return mesh;
}

GameMeshes GameMeshes::Get(RenderAssets& assets) {
    auto find = [&](const char* name, auto make) -> Ref<Mesh> {
        if (Mesh* found = assets.Find<Mesh>(name)) return *found;
        Mesh& made = assets.Add(make());
        // Replaces the builder's general name, such as "Cylinder", with the one looked up above,
        // so the next call can find this mesh.
        made.name = name;
        return made;
    };
    GameMeshes m;
    m.box = find("GameBox", [] { return MakeBox({1, 1, 1}); });
    m.cylinder = find("GameCylinder", [] { return MakeCylinder(0.5f, 1, 16); });
    m.cone = find("GameCone", [] { return MakeCone(0.5f, 1, 16); });
    m.sphere = find("GameSphere", [] { return MakeSphere(0.5f, 16, 10); });
    return m;
}

}  // namespace skewer::content
