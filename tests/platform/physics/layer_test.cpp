// The layer collision matrix and layer changes at run time, with real Bullet bodies.
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

// Drops simulated boxes on a static platform and checks which layer pairs hold them up. The
// fixture bars one pair, layers 8 and 9, and puts the platform on 8. Each test then changes an
// object's layer or the matrix, steps the world and judges by height: a unit box rests at y 0.5, a
// negative y means it fell through.
constexpr int kPlatformLayer = 8;
constexpr int kGhostLayer = 9;
constexpr int kRagdollLayer = 10;

class LayerMatrix : public PhysicsTest {
  protected:
    LayerMatrix() {
        world.SetLayerCollision(kPlatformLayer, kGhostLayer, false);
        platform.SetLayer(kPlatformLayer);
    }
    // Built after the base class has made the engine and world, and before the constructor body,
    // which already uses it.
    SceneObject& platform = Platform();
};

TEST_F(LayerMatrix, EveryPairCollidesUntilTurnedOff) {
    PhysicsWorld fresh;
    EXPECT_TRUE(fresh.GetLayerCollision(3, 17));
    EXPECT_FALSE(world.GetLayerCollision(kPlatformLayer, kGhostLayer));
    // The pair was set as (8, 9) only; asking in the other order must give the same answer.
    EXPECT_FALSE(world.GetLayerCollision(kGhostLayer, kPlatformLayer));
    EXPECT_TRUE(world.GetLayerCollision(kGhostLayer, kGhostLayer));
}

TEST_F(LayerMatrix, BodiesOnLayersThatDoNotCollidePassThroughWithoutReports) {
    SceneObject& solid = Box("Solid", {-2, 1, 0});
    SceneObject& ghost = Box("Ghost", {2, 1, 0});
    // Set before the first step, so no contact ever begins and the log stays empty.
    ghost.SetLayer(kGhostLayer);
    Reports& onGhost = Listen(ghost);
    Frames(60);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    EXPECT_TRUE(onGhost.log.empty());
}

TEST_F(LayerMatrix, LayerChangesAtRunTimeTakeEffectAtTheNextStep) {
    // A ragdoll-like pair: the root and its child bone move to another layer together.
    SceneObject& root = Box("Root", {0, 1, 0});
    SceneObject& bone = Box("Bone", {3, 1, 0});
    bone.transform().SetParent(&root.transform());
    Reports& onRoot = Listen(root);
    Frames(60);
    ASSERT_EQ(onRoot.Count("begin"), 1);

    root.SetLayer(kRagdollLayer);  // still collides with the platform: the contact just goes on
    bone.SetLayer(kRagdollLayer);
    Frames(5);
    EXPECT_EQ(onRoot.Count("begin"), 1);
    EXPECT_EQ(onRoot.Count("end"), 0);
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f);

    world.SetLayerCollision(kPlatformLayer, kRagdollLayer, false);  // now both fall through
    Frames(40);
    // Losing the contact through the matrix still reports one end.
    EXPECT_EQ(onRoot.Count("end", "Platform"), 1);
    EXPECT_LT(root.transform().position().y, -1.0f);
    EXPECT_LT(bone.transform().position().y, -1.0f);
}

TEST_F(LayerMatrix, MovingAStaticColliderToAnotherLayerLetsBodiesThrough) {
    SceneObject& box = Box("Box", {0, 1, 0});
    Frames(40);
    // Both objects change layer because only 8 with 9 is barred; here the platform takes 9 and the
    // box 8.
    platform.SetLayer(kGhostLayer);
    box.SetLayer(kPlatformLayer);
    Frames(40);
    EXPECT_LT(box.transform().position().y, -1.0f);
}

}  // namespace
}  // namespace skewer::testing_physics
