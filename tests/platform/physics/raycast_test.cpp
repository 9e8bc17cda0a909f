// Ray casts and collider bounds against real Bullet shapes.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/mesh.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/raycast.h"
#include "platform/physics/sphere_collider.h"
#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

// Casts rays at boxes, spheres and meshes placed at known positions and compares the hit with
// distances worked out by hand, then does the same for collider bounds. Gravity is off, so
// simulated bodies stay where they were put even when a test steps the world. Physics::Raycast is
// given no world, yet finds the colliders the fixture's world holds. It returns whether something
// was hit and fills in a RaycastHit.
class Raycasts : public PhysicsTest {
  protected:
    Raycasts() { world.SetGravity({0, 0, 0}); }
};

TEST_F(Raycasts, HitTheNearestColliderWithPointNormalAndDistance) {
    SceneObject& near = Box("Near", {0, 0, 5});
    Box("Far", {0, 0, 9});
    RaycastHit hit;  // before any step: colliders are in the world at once for queries
    // The direction has length 2 on purpose: distance must still come out in metres. The near box
    // is centred at z 5 with half size 0.5, so its face is at 4.5; counted in direction lengths it
    // would be 2.25.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider, near.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, &Body(near));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - Vec3(0, 0, 4.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-4f);
    // A box has no triangles, which is reported as -1.
    EXPECT_EQ(hit.triangleIndex, -1);

    // The maximum distance ends 0.1 m short of the face at 4.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f, Physics::kAllLayers, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, 100, Physics::kAllLayers, hit));
}

TEST_F(Raycasts, SkipLayersOutsideTheMaskAndTriggersUnlessAsked) {
    SceneObject& zone = CreateObject("Zone");
    zone.transform().SetPosition({0, 0, 3});
    zone.AddComponent<SphereCollider>().SetTrigger(true);
    SceneObject& hidden = Box("Hidden", {0, 0, 5});
    hidden.SetLayer(4);
    SceneObject& back = Box("Back", {0, 0, 8});
    Frames(1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(&hit.collider->object(), &hidden);
    // The mask has one bit per layer; clearing bit 4 makes the ray pass Hidden and reach Back
    // behind it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, ~(1u << 4), hit));
    EXPECT_EQ(&hit.collider->object(), &back);
    // The last argument lets triggers count, so the zone in front is now nearest: its sphere of
    // radius 0.5 at z 3 is met at 2.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit, true));
    EXPECT_EQ(&hit.collider->object(), &zone);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(Raycasts, MeshHitsReportTheTriangleAndBarycentricCoordinates) {
    // A 4 x 4 quad in the x-z plane made of two triangles, on an object moved and scaled.
    Mesh quad;
    quad.name = "Quad";
    quad.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // Both triangles share the diagonal from vertex 0 to vertex 2. Triangle 0 has the side where x
    // is greater than z, triangle 1 the other.
    quad.indices = {0, 2, 1, 0, 3, 2};
    SceneObject& floor = CreateObject("Floor");
    floor.transform().SetPosition({10, 0, 0});
    floor.transform().SetLocalScale({2, 1, 2});
    floor.AddComponent<MeshCollider>().SetSharedMesh(quad);

    struct Case {
        Vec3 at;  // where the ray comes down
        int triangle;
    };
    // Taking off the offset of 10 and the scale of 2, the points are (0.5, -0.5) and (-0.5, 0.75)
    // in the mesh's x and z, one on each side of the diagonal.
    for (const Case c : {Case{{11, 0, -1}, 0}, Case{{9, 0, 1.5f}, 1}}) {
        RaycastHit hit;
        ASSERT_TRUE(
            Physics::Raycast(c.at + Vec3(0, 5, 0), {0, -1, 0}, 10, Physics::kAllLayers, hit));
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
        EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-4f);
        // The weights rebuild the hit point from the triangle's world corners.
        const Transform& t = floor.transform();
        // Weight k belongs to the triangle's k-th index, not to the k-th vertex of the mesh. For
        // the first case the weights are 0.25, 0.25 and 0.5 for vertices 0, 2 and 1.
        Vec3 rebuilt(0);
        for (int k = 0; k < 3; ++k)
            rebuilt += hit.barycentricCoordinate[k] *
                       t.TransformPoint(quad.vertices[quad.indices[3 * c.triangle + k]]);
        EXPECT_NEAR(glm::length(rebuilt - hit.point), 0.0f, 1e-4f);
        EXPECT_NEAR(
            hit.barycentricCoordinate.x + hit.barycentricCoordinate.y + hit.barycentricCoordinate.z,
            1.0f, 1e-5f);
        // No negative weight means the point lies within the triangle; the small tolerance allows
        // for rounding.
        for (int k = 0; k < 3; ++k) EXPECT_GE(hit.barycentricCoordinate[k], -1e-5f);
    }
}

TEST_F(Raycasts, AMeshWithAnIndexOutOfRangeGetsNoShapeAndSaysWhy) {
    LogCapture log;
    Mesh broken;
    broken.name = "Broken";
    broken.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}};
    broken.indices = {0, 1, 7};
    CreateObject("Floor").AddComponent<MeshCollider>().SetSharedMesh(broken);
    RaycastHit hit;
    // The ray goes down through the triangle the three existing vertices would form, so a miss
    // shows that no shape was made.
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, -0.5f}, {0, -1, 0}, 10, Physics::kAllLayers, hit));
    EXPECT_EQ(log.Count("MeshCollider on 'Floor': mesh 'Broken' has vertex index 7 but only 3 "
                        "vertices; the collider has no shape"),
              1);
}

TEST_F(Raycasts, HitTheRightColliderOfABodyMadeOfSeveral) {
    SceneObject& body = CreateObject("Body");
    body.transform().SetPosition({0, 0, 5});
    SceneObject& left = CreateObject("Left", &body);
    left.transform().SetLocalPosition({-2, 0, 0});
    left.AddComponent<BoxCollider>();
    SceneObject& right = CreateObject("Right", &body);
    right.transform().SetLocalPosition({2, 0, 0});
    right.AddComponent<SphereCollider>();
    // The body is added to the parent after the children have their colliders, and must still take
    // them in as its own.
    body.AddComponent<Rigidbody>();
    for (SceneObject* part : {&left, &right}) {
        RaycastHit hit;
        const Vec3 x{part->transform().position().x, 0, 0};
        ASSERT_TRUE(Physics::Raycast(x, {0, 0, 1}, 10, Physics::kAllLayers, hit));
        // The hit names the child's own collider, but the rigidbody is the parent's.
        EXPECT_EQ(hit.collider, part->GetComponent<Collider>());
        EXPECT_EQ(hit.rigidbody, &Body(body));
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    }
}

TEST_F(Raycasts, BoundsFollowTheTransformAndShape) {
    SceneObject& o = CreateObject("Shapes");
    o.transform().SetPosition({1, 2, 3});
    o.transform().SetRotation(EulerDegrees({0, 90, 0}));  // local x now points along -z
    o.transform().SetLocalScale({2, 2, 2});
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize({1, 2, 3});
    box.SetCenter({1, 0, 0});
    const Bounds b = box.bounds();
    // The local centre (1, 0, 0) is scaled to 2 m and turned to -z, so z goes from 3 to 1.
    EXPECT_NEAR(glm::length(b.center - Vec3(1, 2, 1)), 0.0f, 1e-4f);
    // Half the size times the scale gives (1, 2, 3); the quarter turn swaps x and z.
    EXPECT_NEAR(glm::length(b.extents - Vec3(3, 2, 1)), 0.0f, 1e-4f);

    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetDirection(0);  // along local x: world z
    capsule.SetHeight(3);
    capsule.SetRadius(0.5f);
    const Bounds c = capsule.bounds();
    // The height includes the round ends: half of 3 times the scale 2 is 3 along z, and the radius
    // 0.5 becomes 1 across.
    EXPECT_NEAR(glm::length(c.extents - Vec3(1, 1, 3)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace skewer::testing_physics
