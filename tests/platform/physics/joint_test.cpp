// Joints with real Bullet bodies: fixed joints to the world and to a moving body, a fixed joint
// added inside a contact report, and the ragdoll joint's anchor and limits.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/ragdoll_joint.h"
#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

using Joints = PhysicsTest;

TEST_F(Joints, FixedJointHoldsABodyToTheWorldAgainstGravity) {
    SceneObject& box = Box("Box", {0, 5, 0});
    auto& joint = box.AddComponent<FixedJoint>();
    EXPECT_FALSE(joint.isConnected());
    Frames(50);
    EXPECT_TRUE(joint.isConnected());
    EXPECT_NEAR(glm::length(box.transform().position() - Vec3(0, 5, 0)), 0.0f, 0.01f);
    engine.DestroyImmediate(joint);  // ... and lets go when it is gone
    Frames(20);
    EXPECT_LT(box.transform().position().y, 4.5f);
}

TEST_F(Joints, FixedJointCarriesABodyAlongWithAMovingKinematicBody) {
    SceneObject& carrier = Box("Carrier", {0, 5, 0});
    Body(carrier).SetKinematic(true);
    SceneObject& load = Box("Load", {0, 3.5f, 0});
    load.AddComponent<FixedJoint>().connectedBody = Body(carrier);
    Frames(1);
    for (int i = 1; i <= 100; ++i) {  // 3 m sideways and 1 m up in 2 s
        carrier.transform().SetPosition({0.03f * static_cast<float>(i), 5 + 0.01f * i, 0});
        Frames(1);
    }
    const Vec3 offset = load.transform().position() - carrier.transform().position();
    EXPECT_NEAR(glm::length(offset - Vec3(0, -1.5f, 0)), 0.0f, 0.05f);
}

TEST_F(Joints, FixedJointAddedInsideAContactReportHolds) {
    SceneObject& paddle = Box("Paddle", {0, 0, 0}, {3, 0.2f, 3});
    Body(paddle).SetKinematic(true);
    SceneObject& box = Box("Box", {0, 2, 0});
    Listen(box).onBegin = [&](const Collision& c) {
        if (!box.GetComponent<FixedJoint>())
            box.AddComponent<FixedJoint>().connectedBody = c.rigidbody;
    };
    Frames(40);
    ASSERT_NE(box.GetComponent<FixedJoint>(), nullptr);
    EXPECT_TRUE(box.GetComponent<FixedJoint>()->isConnected());
    const Vec3 offset = box.transform().position() - paddle.transform().position();
    for (int i = 1; i <= 50; ++i) {  // flips the paddle over: the box hangs on underneath
        paddle.transform().SetRotation(EulerDegrees({3.6f * static_cast<float>(i), 0, 0}));
        Frames(1);
    }
    const Vec3 hanging = box.transform().position() - paddle.transform().position();
    EXPECT_NEAR(glm::length(hanging), glm::length(offset), 0.05f);
    EXPECT_LT(hanging.y, -0.4f);
}

/// Hangs a 1 m capsule bone from a fixed kinematic point by a ragdoll joint at its top end.
struct Limb {
    SceneObject* top;
    SceneObject* bone;
    RagdollJoint* joint;
};
Limb HangLimb(Vec3 at, float swing1, float swing2) {
    SceneObject& top = CreateObject("Top");
    top.transform().SetPosition(at);
    top.AddComponent<Rigidbody>().SetKinematic(true);
    SceneObject& bone = CreateObject("Bone");
    bone.transform().SetPosition(at);
    auto& capsule = bone.AddComponent<CapsuleCollider>();
    capsule.SetCenter({0, -0.5f, 0});
    capsule.SetRadius(0.1f);
    capsule.SetHeight(1);
    bone.AddComponent<Rigidbody>().SetMass(3);
    auto& joint = bone.AddComponent<RagdollJoint>();
    joint.connectedBody = *top.GetComponent<Rigidbody>();
    joint.axis = {0, -1, 0};      // twist along the bone
    joint.swingAxis = {0, 0, 1};  // swingLimit1: the bone swings in the x-y plane
    joint.swingLimit1 = swing1;
    joint.swingLimit2 = swing2;  // about x: the bone swings in the y-z plane
    joint.twistLimit = 10;
    return {&top, &bone, &joint};
}

TEST_F(Joints, RagdollJointKeepsItsAnchorAndLimitsEachSwingAxis) {
    struct Case {
        Vec3 kick;       // m/s given to the bone
        float maxAngle;  // degrees from hanging straight down allowed by that swing limit
    };
    const Case cases[] = {{{2.5f, 0, 0}, 15}, {{0, 0, 4}, 60}};
    float x = 0;
    for (const Case& c : cases) {
        const Vec3 at{x += 5, 3, 0};
        const Limb limb = HangLimb(at, /*swing1=*/15, /*swing2=*/60);
        Frames(2);
        Body(*limb.bone).SetVelocity(c.kick);
        float widest = 0, drift = 0;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            const Transform& t = limb.bone->transform();
            const Vec3 down = t.rotation() * Vec3(0, -1, 0);
            widest = std::max(widest, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
            drift = std::max(drift, glm::length(t.position() - at));
        }
        EXPECT_LT(drift, 0.03f) << "anchor moved apart";
        // Bullet's limits are soft: a hard kick overshoots a little before it is pulled back.
        EXPECT_LT(widest, c.maxAngle + 5) << "limit " << c.maxAngle;
        EXPECT_GT(widest, c.maxAngle - 6) << "limit " << c.maxAngle;  // the kick reaches it
    }
}

TEST_F(Joints, JointWithoutABodyOnItsObjectSaysSoOnce) {
    LogCapture log;
    CreateObject("Loose").AddComponent<FixedJoint>();
    Frames(3);
    EXPECT_EQ(log.Count("FixedJoint on 'Loose' needs a Rigidbody on the same object"), 1);
}

TEST_F(Joints, JointWaitsForItsConnectedBodyAndReconnects) {
    SceneObject& anchor = Box("Anchor", {0, 5, 0});
    Body(anchor).SetKinematic(true);
    SceneObject& box = Box("Box", {0, 3, 0});
    auto& joint = box.AddComponent<FixedJoint>();
    joint.connectedBody = Body(anchor);
    anchor.SetActive(false);
    Frames(10);
    EXPECT_FALSE(joint.isConnected());  // the connected body is out of the world
    EXPECT_LT(box.transform().position().y, 2.8f);
    anchor.SetActive(true);
    Frames(1);
    EXPECT_TRUE(joint.isConnected());
    const float held = box.transform().position().y;
    Frames(20);
    EXPECT_NEAR(box.transform().position().y, held, 0.01f);
}

}  // namespace
}  // namespace skewer::testing_physics
