// Kinematic bodies with nothing to collide with (the bones of an animated character) are kept
// out of Bullet's world with their joints, so that Bullet neither boxes them nor goes over them
// each step. Nothing may tell: they move what they are jointed to exactly as a kinematic body
// that collides does, from the first step on and when the body at the other end of a joint
// turns simulated later, and they report the same speed and no sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/ragdoll_joint.h"
#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

constexpr int kLoneLayer = 9;  // collides with nothing

struct Sample {
    Vec3 load, bone;         // positions, m
    Vec3 velocity, turning;  // of the bone's driver, m/s and rad/s
    bool driverSleeps = false;
    friend bool operator==(const Sample&, const Sample&) = default;
};

// Makes a kinematic body at `at` that code moves; with `collides` it has a box collider of its
// own on a layer that meets nothing.
Rigidbody& Driver(const char* name, Vec3 at, bool collides) {
    SceneObject& o = CreateObject(name);
    o.transform().SetPosition(at);
    if (collides) {
        o.SetLayer(kLoneLayer);
        o.AddComponent<BoxCollider>();
    }
    auto& body = o.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    return body;
}

// Two kinematic drivers moved along arcs by code: a box is fixed to the first from the start;
// the second is jointed to a kinematic bone (so both idle without colliders) that turns
// simulated halfway, which wakes the driver.
std::vector<Sample> Play(bool driversCollide) {
    Engine engine{{.seed = 1, .fixedFrameTime = 0.02f}};
    PhysicsWorld world;
    engine.AddService(world);
    for (int layer = 0; layer < 32; ++layer) world.SetLayerCollision(kLoneLayer, layer, false);

    Rigidbody& carrier = Driver("carrier", {0, 5, 0}, driversCollide);
    SceneObject& load = CreateObject("load");
    load.transform().SetPosition({0, 3.5f, 0});
    load.AddComponent<BoxCollider>();
    load.AddComponent<Rigidbody>();
    load.AddComponent<FixedJoint>().connectedBody = carrier;

    Rigidbody& arm = Driver("arm", {10, 5, 0}, driversCollide);
    SceneObject& bone = CreateObject("bone");
    bone.transform().SetPosition({11, 5, 0});
    bone.AddComponent<Rigidbody>().SetKinematic(true);
    auto& joint = bone.AddComponent<RagdollJoint>();
    joint.connectedBody = arm;
    joint.anchor = {-0.5f, 0, 0};

    std::vector<Sample> samples;
    for (int i = 1; i <= 120; ++i) {
        const float t = 0.02f * static_cast<float>(i);
        const Quat turn = EulerDegrees({0, 0, 30 * t});
        carrier.transform().SetPositionAndRotation({std::sin(t) * 3, 5 + t, 0}, turn);
        arm.transform().SetPositionAndRotation({10 + std::sin(t) * 3, 5 + t, 0}, turn);
        if (i == 60) bone.GetComponent<Rigidbody>()->SetKinematic(false);
        engine.Frame();
        samples.push_back({load.transform().position(), bone.transform().position(), arm.velocity(),
                           arm.angularVelocity(), arm.IsSleeping()});
    }
    return samples;
}

TEST(IdleKinematicTest, AKinematicBodyWithoutCollidersDrivesAndReportsExactlyAsOneWithThem) {
    const std::vector<Sample> idle = Play(false);
    const std::vector<Sample> colliding = Play(true);
    ASSERT_EQ(idle.size(), colliding.size());
    for (size_t i = 0; i < idle.size(); ++i) ASSERT_EQ(idle[i], colliding[i]) << "frame " << i + 1;
    EXPECT_FALSE(idle.back().driverSleeps);
    EXPECT_GT(idle.back().velocity.y, 0.9f) << "the driver rises 1 m/s";
    EXPECT_GT(idle.back().bone.y, 6.0f) << "the freed bone is carried up by its joint";
}

// Idle bones that stand still are left alone step after step; nothing may tell: the moment
// their parent, their own transform or a joint changes, they are where their transforms say,
// moving as those do.
TEST(IdleKinematicTest, StillIdleBonesFollowTheMomentTheyOrTheirParentsMoveAgain) {
    Engine engine{{.seed = 1, .fixedFrameTime = 0.02f}};
    PhysicsWorld world;
    engine.AddService(world);
    SceneObject& root = CreateObject("root");
    auto& rootBody = root.AddComponent<Rigidbody>();
    rootBody.SetKinematic(true);
    SceneObject& bone = CreateObject("bone", &root);
    bone.transform().SetLocalPosition({0, 1, 0});
    auto& boneBody = bone.AddComponent<Rigidbody>();
    boneBody.SetKinematic(true);
    engine.RunFrames(20);  // still for a while
    EXPECT_EQ(boneBody.position(), Vec3(0, 1, 0));
    EXPECT_EQ(boneBody.velocity(), Vec3(0));

    root.transform().SetPosition({2, 0, 0});  // the parent moves: the bone with it
    engine.RunFrames(3);
    EXPECT_EQ(boneBody.position(), Vec3(2, 1, 0));
    engine.RunFrames(20);
    bone.transform().SetLocalPosition({0, 2, 0});  // the bone's own transform moves
    engine.Frame();
    EXPECT_GT(boneBody.velocity().y, 1.0f) << "it rises";
    engine.RunFrames(3);
    EXPECT_EQ(boneBody.position(), Vec3(2, 2, 0));
    EXPECT_EQ(boneBody.velocity(), Vec3(0));

    // Freed, a body jointed to the still bone hangs from where the bone is now.
    SceneObject& load = CreateObject("load");
    load.transform().SetPosition({2, 1.5f, 0});
    load.AddComponent<BoxCollider>().SetSize(Vec3(0.2f));
    load.AddComponent<Rigidbody>();
    load.AddComponent<FixedJoint>().connectedBody = boneBody;
    engine.RunFrames(50);
    EXPECT_LT(glm::distance(load.transform().position(), Vec3(2, 1.5f, 0)), 0.05f);
}

// A character standing idle: a kinematic main body with a capsule, and a chain of kinematic bones
// jointed to one another without colliders. Only the main body is in Bullet's world; once the
// bones turn simulated with their colliders on they are all there, with their joints, and hang
// from the main body.
TEST(IdleKinematicTest, IdleBonesAndTheirJointsStayOutOfBulletsWorldUntilTheyMatter) {
    constexpr int kBones = 6;
    Engine engine{{.seed = 1, .fixedFrameTime = 0.02f}};
    PhysicsWorld world;
    engine.AddService(world);
    SceneObject& character = CreateObject("character");
    character.transform().SetPosition({0, 5, 0});
    character.AddComponent<CapsuleCollider>();
    character.AddComponent<Rigidbody>().SetKinematic(true);
    std::vector<SceneObject*> bones;
    for (int i = 0; i < kBones; ++i) {
        SceneObject& bone = CreateObject("bone", i ? bones.back() : &character);
        bone.transform().SetLocalPosition({0, -0.3f, 0});
        bone.AddComponent<BoxCollider>().SetSize(Vec3(0.2f));
        bone.GetComponent<BoxCollider>()->SetEnabled(false);
        bone.AddComponent<Rigidbody>().SetKinematic(true);
        bone.AddComponent<RagdollJoint>().connectedBody =
            *(i ? bones.back() : &character)->GetComponent<Rigidbody>();
        bones.push_back(&bone);
    }
    engine.RunFrames(10);
    EXPECT_EQ(world.bodyCount(), kBones + 1);
    EXPECT_EQ(world.steppedObjectCount(), 1) << "only the main body";
    EXPECT_EQ(world.steppedJointCount(), 0);
    EXPECT_LT(glm::distance(bones.back()->GetComponent<Rigidbody>()->position(),
                            Vec3(0, 5 - 0.3f * kBones, 0)),
              1e-5f)
        << "an idle bone is where its transform is";

    for (SceneObject* bone : bones) {
        bone->GetComponent<BoxCollider>()->SetEnabled(true);
        bone->GetComponent<Rigidbody>()->SetKinematic(false);
    }
    engine.RunFrames(5);  // (once it hangs still, the chain rests on the main body, out again)
    EXPECT_EQ(world.steppedObjectCount(), kBones + 1);
    EXPECT_EQ(world.steppedJointCount(), kBones);
    engine.RunFrames(95);
    // Falling for those 2 s it would be 20 m lower.
    EXPECT_GT(bones.back()->transform().position().y, 2.0f) << "the chain hangs from the main body";
}

}  // namespace
}  // namespace skewer::testing_physics
