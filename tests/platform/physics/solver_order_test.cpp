// The solver goes through a step's contacts and joints in an order of their own, not in the
// order Bullet happened to find them: objects that take no part (far-away boxes, idle bodies)
// change Bullet's box tree and its lists, and must not change a step by a single bit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/fixed_joint.h"
#include "platform/physics/ragdoll_joint.h"
#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
    friend bool operator==(const Pose&, const Pose&) = default;
};

// Drops box `i` of a pile standing at `x` onto the ground; boxes 5 and 8 are jointed to the
// ones below them.
Rigidbody& PileBox(float x, int i, const std::vector<Rigidbody*>& below) {
    SceneObject& box = CreateObject("box");
    box.transform().SetPosition({x + 0.3f * static_cast<float>(i % 3),
                                 0.5f + 1.1f * static_cast<float>(i),
                                 0.2f * static_cast<float>(i % 2)});
    box.transform().SetRotation(EulerDegrees({0, 17.0f * static_cast<float>(i), 0}));
    box.AddComponent<BoxCollider>();
    auto& body = box.AddComponent<Rigidbody>();
    if (i == 5) box.AddComponent<FixedJoint>().connectedBody = *below[4];
    if (i == 8) box.AddComponent<RagdollJoint>().connectedBody = *below[7];
    return body;
}

// A pile of twelve boxes dropped onto the ground, played for 3 s. With `bystanders`, each of its
// boxes is made after one of a second pile far away, a far-away box and an idle kinematic body.
std::vector<Pose> PlayPile(bool bystanders) {
    Engine engine{{.seed = 1, .fixedFrameTime = 0.02f}};
    PhysicsWorld world;
    engine.AddService(world);
    SceneObject& ground = CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({200, 1, 20});
    std::vector<Rigidbody*> pile, other;
    for (int i = 0; i < 12; ++i) {
        if (bystanders) {
            other.push_back(&PileBox(50, i, other));
            SceneObject& far = CreateObject("far");
            far.transform().SetPosition({-50.0f - 3 * static_cast<float>(i), 0.5f, 0});
            far.AddComponent<BoxCollider>();
            SceneObject& idle = CreateObject("idle");
            idle.transform().SetPosition({0, 20.0f + static_cast<float>(i), 0});
            idle.AddComponent<Rigidbody>().SetKinematic(true);
        }
        pile.push_back(&PileBox(0, i, pile));
    }
    engine.RunFrames(150);
    std::vector<Pose> poses;
    for (const Rigidbody* b : pile) poses.push_back({b->position(), b->rotation()});
    return poses;
}

TEST(SolverOrderTest, AStepComesOutTheSameWhateverElseIsInTheWorld) {
    const std::vector<Pose> alone = PlayPile(false);
    const std::vector<Pose> among = PlayPile(true);
    ASSERT_EQ(alone.size(), among.size());
    for (size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(alone[i], among[i]) << "box " << i;
    EXPECT_LT(alone.back().position.y, 11.0f) << "the pile has fallen";
}

}  // namespace
}  // namespace skewer::testing_physics
