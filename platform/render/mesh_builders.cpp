/*
 * Generates boxes, spheres, capsules and planes as indexed triangle lists. Spheres and capsules
 * differ only in the latitude rows they pass to BuildRound, which expects them ordered from the +y
 * pole down to the -y pole, makes a ring of vertices from each and joins neighbouring rings. Boxes
 * and planes write their vertices and indices directly. Segment, ring and division counts are
 * raised to a minimum first, so the divisions by them never meet zero.
 */
#include "platform/render/mesh_builders.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace skewer {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// One latitude row of a round mesh: the polar angle from +y and how far the row is lifted.
struct Row {
    float theta;
    float lift;
};

// Fills a round mesh from rows of `segments` + 1 vertices (the seam is doubled for the uvs).
// Rows at a pole (theta 0 or pi) give one triangle per segment instead of two.
std::unique_ptr<Mesh> BuildRound(const std::vector<Row>& rows, float radius, int segments,
                                 float bottom, float height) {
    auto mesh = std::make_unique<Mesh>();
    const auto cols = static_cast<uint32_t>(segments + 1);
    for (const Row& row : rows) {
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n{std::sin(row.theta) * std::cos(phi), std::cos(row.theta),
                         std::sin(row.theta) * std::sin(phi)};
            // The lift moves the row but not its normal, so a capsule's ends still shade as
            // hemispheres.
            const Vec3 p = n * radius + Vec3(0, row.lift, 0);
            mesh->vertices.push_back(p);
            mesh->normals.push_back(glm::normalize(n));
            // v follows height rather than angle, and the clamp removes rounding errors at the
            // tips.
            mesh->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                                 std::clamp((p.y - bottom) / height, 0.0f, 1.0f)});
        }
    }
    const float poleEps = 1e-5f;
    // Comparing r + 1 keeps an empty row list out of the loop, where size() - 1 would wrap around.
    for (uint32_t r = 0; r + 1 < rows.size(); ++r) {
        const bool topPole = rows[r].theta < poleEps;
        const bool bottomPole = rows[r + 1].theta > kPi - poleEps;
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and d lie on the upper row, b and c below them. With 24 segments cols is 25, so r
            // = 1, s = 0 gives a = 25, d = 26, b = 50, c = 51.
            const uint32_t a = r * cols + s, d = a + 1;
            const uint32_t b = (r + 1) * cols + s, c = b + 1;
            // At the top pole a and d are the same point, and at the bottom pole b and c are, so
            // the skipped triangle would have no area.
            if (!topPole) mesh->indices.insert(mesh->indices.end(), {a, d, c});
            if (!bottomPole) mesh->indices.insert(mesh->indices.end(), {a, c, b});
        }
    }
    return mesh;
}

}  // namespace

std::unique_ptr<Mesh> MakeBox(Vec3 size) {
    auto mesh = std::make_unique<Mesh>();
    mesh->name = "Box";
    const Vec3 half = size * 0.5f;
    // Each face: its normal and one axis along it; the other axis is normal × first, so the
    // corners below run counter-clockwise seen from outside.
    const Vec3 faces[6][2] = {{{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}},
                              {{0, 1, 0}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}},
                              {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}}};
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& face : faces) {
        const Vec3 n = face[0], u = face[1], v = glm::cross(n, u);
        // Faces share no vertices, because each corner needs a separate normal for each of its
        // three faces.
        const auto base = static_cast<uint32_t>(mesh->vertices.size());
        for (const Vec2& c : corners) {
            // Before scaling, each component is 1 or -1. For size {1, 2, 1} the +x face has v =
            // +y, and its first corner (1, -1, 1) becomes (0.5, -1, 0.5).
            mesh->vertices.push_back((n + u * c.x + v * c.y) * half);
            mesh->normals.push_back(n);
            mesh->uvs.push_back((c + 1.0f) * 0.5f);
        }
        mesh->indices.insert(mesh->indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

std::unique_ptr<Mesh> MakeSphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    std::vector<Row> rows;
    for (int r = 0; r <= rings; ++r)
        rows.push_back({kPi * static_cast<float>(r) / static_cast<float>(rings), 0});
    auto mesh = BuildRound(rows, radius, segments, -radius, 2 * radius);
    mesh->name = "Sphere";
    return mesh;
}

std::unique_ptr<Mesh> MakeCapsule(float radius, float height, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    // Raising the height first keeps the lift below from going negative, which would make the
    // hemispheres overlap.
    height = std::max(height, 2 * radius);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5, so the tips lie at y
    // = 1 and -1.
    const float lift = height * 0.5f - radius;
    std::vector<Row> rows;
    for (int r = 0; r <= rings; ++r)
        rows.push_back({0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings), lift});
    // With no straight part the two equator rows would coincide: keep only one.
    for (int r = lift > 0 ? 0 : 1; r <= rings; ++r)
        rows.push_back(
            {0.5f * kPi * (1 + static_cast<float>(r) / static_cast<float>(rings)), -lift});
    // The straight band needs no code of its own: it is the gap between the two equator rows,
    // joined like any other pair. With 8 rings there are 18 rows, or 17 when lift is 0.
    auto mesh = BuildRound(rows, radius, segments, -height * 0.5f, height);
    mesh->name = "Capsule";
    return mesh;
}

std::unique_ptr<Mesh> MakePlane(float width, float depth, int divisions) {
    divisions = std::max(1, divisions);
    auto mesh = std::make_unique<Mesh>();
    mesh->name = "Plane";
    const auto n = static_cast<uint32_t>(divisions);
    for (uint32_t j = 0; j <= n; ++j)
        for (uint32_t i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            mesh->vertices.push_back({(u - 0.5f) * width, 0, (v - 0.5f) * depth});
            mesh->normals.push_back(kUp);
            mesh->uvs.push_back({u, v});
        }
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i) {
            // Each row holds n + 1 vertices, so d is one row further along +z. With n = 2, i = 1,
            // j = 0: a = 1, b = 2, d = 4, c = 5. The order a, c, b makes the triangle face +y.
            const uint32_t a = j * (n + 1) + i, b = a + 1, d = a + n + 1, c = d + 1;
            mesh->indices.insert(mesh->indices.end(), {a, c, b, a, d, c});
        }
    return mesh;
}

}  // namespace skewer
