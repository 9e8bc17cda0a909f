// Bounds over object trees and the smoothed normal of a ray hit on a mesh.
#include <gtest/gtest.h>

#include "helpers/extension_methods_bounds.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"

namespace skewer {
namespace {

namespace EM = ExtensionMethods;

TEST(BoundsHelpersTest, RendererBoundsReachAChildRendererAndEveryPosition) {
    Engine engine;
    auto box = MakeBox({1, 1, 1});
    SceneObject& root = CreateObject("root");
    SceneObject& child = CreateObject("child", &root);
    SceneObject& bare = CreateObject("bare", &root);
    child.transform().SetLocalPosition({10, 0, 0});
    bare.transform().SetLocalPosition({0, -3, 0});
    child.AddComponent<MeshRenderer>().mesh = *box;
    // Only the child, at x = 10, has a mesh. The root at the origin and "bare" at y = -3 add just
    // their positions, which pull the minimum to x <= 0 and y <= -3.
    const Bounds b = EM::GetRendererBounds(root.transform());
    EXPECT_LE(b.min().x, 0.0f);
    EXPECT_GT(b.max().x, 10.0f);
    EXPECT_LE(b.min().y, -3.0f) << "positions without renderers still count";

    std::vector<Transform*> found;
    EM::RecursiveFindRenderers(root.transform(), found);
    // The search lists only transforms that have a renderer, so the root it starts from is left
    // out as well.
    EXPECT_EQ(found, std::vector<Transform*>{&child.transform()});
}

TEST(BoundsHelpersTest, ColliderBoundsGrowOverTheTree) {
    // Locals are destroyed in reverse order, so the physics world outlives the engine declared
    // after it.
    PhysicsWorld physics;
    Engine engine;
    SceneObject& root = CreateObject("root");
    SceneObject& child = CreateObject("child", &root);
    child.transform().SetLocalPosition({0, 5, 0});
    child.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    const Bounds b = EM::GetColliderBounds(root.transform());
    // The box of size 2 centred at y = 5 spans 4 to 6. The minimum of 0 below comes from the root,
    // which has no collider but still counts with its position.
    EXPECT_NEAR(b.max().y, 6, 1e-4);
    EXPECT_NEAR(b.min().y, 0, 1e-4);
    EXPECT_NEAR(b.max().x, 1, 1e-4);
}

TEST(BoundsHelpersTest, InterpolatedNormalBlendsVertexNormalsInWorldSpace) {
    PhysicsWorld physics;
    Engine engine({.fixedFrameTime = 0.02f});
    engine.AddService(physics);
    Mesh tri;
    tri.vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    tri.normals = {glm::normalize(Vec3(-1, 1, 0)), glm::normalize(Vec3(1, 1, 0)), {0, 1, 0}};
    // With this order corner 1 of the triangle is vertex 2, so code that took barycentric weights
    // by vertex number would blend the wrong normals.
    tri.indices = {0, 2, 1};
    SceneObject& o = CreateObject("ground");
    o.transform().SetRotation(EulerDegrees({0, 0, 90}));  // the surface faces -x now
    o.AddComponent<MeshCollider>().SetSharedMesh(tri);

    RaycastHit hit;
    hit.collider = o.GetComponent<MeshCollider>();
    // A value no blend can give: it must not come back for the mesh, and must come back unchanged
    // for the box.
    hit.normal = {7, 7, 7};
    hit.triangleIndex = 0;
    hit.barycentricCoordinate = {0.5f, 0.5f, 0};  // corners 0 and 1 of triangle 0: vertices 0, 2
    const Vec3 local = glm::normalize(tri.normals[0] * 0.5f + tri.normals[2] * 0.5f);
    // The local blend is about (-0.38, 0.92, 0). The 90 degree turn about z makes it about (-0.92,
    // -0.38, 0), so a normal left in local space fails.
    const Vec3 expected = o.transform().TransformDirection(local);
    EXPECT_NEAR(glm::distance(EM::GetInterpolatedNormal(hit), expected), 0, 1e-5);

    SceneObject& boxObject = CreateObject("box");
    hit.collider = &boxObject.AddComponent<BoxCollider>();
    EXPECT_EQ(EM::GetInterpolatedNormal(hit), Vec3(7, 7, 7)) << "not a mesh: the hit's normal";
}

}  // namespace
}  // namespace skewer
