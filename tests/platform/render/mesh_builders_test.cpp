// The primitive meshes: sizes, bounds, unit normals, and triangles that face outwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/render/mesh_builders.h"

namespace skewer {
namespace {

// One mesh to build and what it must come out as. Meshes are built afresh by each test through the
// make function, so no test sees another's.
struct Case {
    const char* name;
    std::function<std::unique_ptr<Mesh>()> make;
    size_t vertices;
    size_t triangles;
    Vec3 boundsMin, boundsMax;
    bool closed;  // a closed solid around its centre: every face points away from it
};

// The counts follow from the grid. A sphere of 12 slices and 6 stacks has 7 rows of 13 vertices,
// the seam column being doubled, and 12 * 10 triangles, since the two pole bands have one triangle
// per slice instead of two. The capsule has 10 rows because each half brings its own equator row;
// the short one has no straight part and shares a single row, giving 9. A plane of 3 divisions has
// 4 * 4 vertices and 3 * 3 * 2 triangles.
const Case kCases[] = {
    {"box",
     [] {
         return MakeBox({1, 2, 3});
     },
     24,
     12,
     {-0.5f, -1, -1.5f},
     {0.5f, 1, 1.5f},
     true},
    {"sphere", [] { return MakeSphere(0.5f, 12, 6); }, 7 * 13, 12 * 10, Vec3(-0.5f), Vec3(0.5f),
     true},
    {"capsule",
     [] { return MakeCapsule(0.25f, 2, 8, 4); },
     10 * 9,
     8 * 16,
     {-0.25f, -1, -0.25f},
     {0.25f, 1, 0.25f},
     true},
    {"short capsule is a sphere", [] { return MakeCapsule(0.5f, 0.2f, 8, 4); }, 9 * 9, 8 * 14,
     Vec3(-0.5f), Vec3(0.5f), true},
    {"plane", [] { return MakePlane(4, 2, 3); }, 16, 18, {-2, 0, -1}, {2, 0, 1}, false},
};

// Normals and texture coordinates run parallel to the vertices, so all three arrays must have the
// same length.
TEST(MeshBuildersTest, CountsAndBounds) {
    for (const Case& c : kCases) {
        const auto mesh = c.make();
        EXPECT_EQ(mesh->vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh->normals.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh->uvs.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh->triangleCount(), c.triangles) << c.name;
        const Bounds b = mesh->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.min()[axis], c.boundsMin[axis], 1e-5f) << c.name << " axis " << axis;
            EXPECT_NEAR(b.max()[axis], c.boundsMax[axis], 1e-5f) << c.name << " axis " << axis;
        }
    }
}

TEST(MeshBuildersTest, UnitNormalsUvsInRangeAndValidIndices) {
    for (const Case& c : kCases) {
        const auto mesh = c.make();
        for (const Vec3& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f) << c.name;
        for (const Vec2& uv : mesh->uvs) {
            EXPECT_GE(uv.x, 0.0f) << c.name;
            EXPECT_LE(uv.x, 1.0f) << c.name;
            EXPECT_GE(uv.y, 0.0f) << c.name;
            EXPECT_LE(uv.y, 1.0f) << c.name;
        }
        // An index equal to the vertex count would already read past the end, hence strictly less.
        for (uint32_t i : mesh->indices) EXPECT_LT(i, mesh->vertices.size()) << c.name;
    }
}

// Each triangle's winding (counter-clockwise about its normal) agrees with its vertex normals,
// and on a closed solid the normal points away from the centre.
TEST(MeshBuildersTest, TrianglesFaceOutwards) {
    for (const Case& c : kCases) {
        const auto mesh = c.make();
        size_t degenerate = 0;
        for (size_t t = 0; t < mesh->triangleCount(); ++t) {
            const uint32_t i0 = mesh->indices[3 * t], i1 = mesh->indices[3 * t + 1],
                           i2 = mesh->indices[3 * t + 2];
            const Vec3 a = mesh->vertices[i0], b = mesh->vertices[i1], d = mesh->vertices[i2];
            // Points along the triangle's winding normal, and its length is twice the triangle's
            // area.
            const Vec3 face = glm::cross(b - a, d - a);
            // A triangle with no area has no direction to judge, so it skips the checks below; it
            // is counted instead, and the count must end at zero.
            if (glm::length(face) < 1e-7f) {
                ++degenerate;
                continue;
            }
            // The sum serves as well as the average, because only the sign of the dot product
            // matters.
            const Vec3 n = mesh->normals[i0] + mesh->normals[i1] + mesh->normals[i2];
            EXPECT_GT(glm::dot(face, n), 0.0f) << c.name << " triangle " << t;
            if (c.closed) {
                // a + b + d is three times the triangle's middle. The solids are centred on the
                // origin, so it points outwards and must agree with the face normal.
                EXPECT_GT(glm::dot(face, a + b + d), 0.0f) << c.name << " triangle " << t;
            }
        }
        EXPECT_EQ(degenerate, 0u) << c.name;
    }
}

TEST(MeshBuildersTest, RoundMeshesLieOnTheirSurface) {
    const auto sphere = MakeSphere(0.75f, 10, 7);
    for (const Vec3& v : sphere->vertices) EXPECT_NEAR(glm::length(v), 0.75f, 1e-5f);
    // A capsule's points are one radius from its axis segment.
    const auto capsule = MakeCapsule(0.3f, 1.8f, 10, 3);
    for (const Vec3& v : capsule->vertices) {
        // The nearest point on the axis segment. Its half length is 1.8 / 2 - 0.3 = 0.6, so a
        // vertex on the straight side is measured level with itself and one on a cap from the
        // cap's centre.
        const Vec3 onAxis{0, glm::clamp(v.y, -0.6f, 0.6f), 0};
        EXPECT_NEAR(glm::length(v - onAxis), 0.3f, 1e-5f);
    }
}

}  // namespace
}  // namespace skewer
