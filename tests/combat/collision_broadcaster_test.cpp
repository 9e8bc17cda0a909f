// CollisionBroadcaster with real Bullet bodies: the landing test the shield relies on, and the
// rules of isColliding.
#include "combat/collision_broadcaster.h"

#include <gtest/gtest.h>

#include "platform/physics/sphere_collider.h"
#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

using Broadcaster = PhysicsTest;

TEST_F(Broadcaster, AddedAtRunTimeToAFallingBodyReportsThePlatformContact) {
    SceneObject& platform = Platform();
    SceneObject& box = Box("Box", {0, 3, 0});
    Frames(10);  // already falling
    auto& caster = box.AddComponent<CollisionBroadcaster>();
    std::vector<SceneObject*> hits;
    caster.CollisionEnterEvent.Add([&](const Collision& c) { hits.push_back(c.object); });
    Frames(60);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &platform);
    EXPECT_TRUE(caster.isColliding);
}

TEST_F(Broadcaster, ASubscriberThatEmptiesTheListAndDestroysItIsCalledOnceOnly) {
    // The box lands across two platforms: two contacts begin in the same step.
    Platform("Left", 0, {2, 1, 2}, {-1.2f, 0, 0});
    Platform("Right", 0, {2, 1, 2}, {1.2f, 0, 0});
    SceneObject& box = Box("Box", {0, 2, 0}, {3, 1, 1});
    Reports& seen = Listen(box);
    auto& caster = box.AddComponent<CollisionBroadcaster>();
    int calls = 0;
    caster.CollisionEnterEvent.Add([&](const Collision&) {
        ++calls;
        caster.CollisionEnterEvent.Clear();
        Destroy(caster);
    });
    Frames(60);
    ASSERT_EQ(seen.Count("begin"), 2);
    ASSERT_EQ(seen.log.front().frame, seen.log[1].frame);  // both began in one step
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box.GetComponent<CollisionBroadcaster>(), nullptr);  // gone at the frame's end
    Body(box).SetVelocity({0, 4, 0});  // lift off and land again: nothing left to call
    Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(Broadcaster, IsCollidingFollowsBeginStayAndEndAndExitIsRaised) {
    Platform();
    SceneObject& box = Box("Box", {0, 2, 0});
    auto& caster = box.AddComponent<CollisionBroadcaster>();
    int exits = 0;
    caster.CollisionExitEvent.Add([&](const Collision& c) {
        ++exits;
        EXPECT_EQ(c.object->name(), "Platform");
    });
    Frames(10);
    EXPECT_FALSE(caster.isColliding);
    Frames(40);  // no subscriber to the begin: the flag is set all the same
    EXPECT_TRUE(caster.isColliding);

    caster.isColliding = false;  // the next step of the contact sets it again
    Frames(1);
    EXPECT_TRUE(caster.isColliding);

    Body(box).SetVelocity({0, 4, 0});
    Frames(10);
    EXPECT_FALSE(caster.isColliding);
    EXPECT_EQ(exits, 1);
}

TEST_F(Broadcaster, ClearListenersEmptiesEveryListAndLeavesTheFlag) {
    Platform();
    SceneObject& box = Box("Box", {0, 2, 0});
    auto& caster = box.AddComponent<CollisionBroadcaster>();
    int calls = 0;
    caster.CollisionEnterEvent.Add([&](const Collision&) { ++calls; });
    caster.CollisionExitEvent.Add([&](const Collision&) { ++calls; });
    caster.TriggerEnterEvent.Add([&](Collider&) { ++calls; });
    caster.isColliding = true;
    caster.ClearListeners();
    EXPECT_TRUE(caster.isColliding);
    EXPECT_FALSE(caster.CollisionEnterEvent.HasSubscribers());
    EXPECT_FALSE(caster.CollisionExitEvent.HasSubscribers());
    EXPECT_FALSE(caster.TriggerEnterEvent.HasSubscribers());
    Frames(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(Broadcaster, TriggerEntryIsRaisedWithTheOtherColliderAndLeavesTheFlag) {
    SceneObject& zone = CreateObject("Zone");
    auto& volume = zone.AddComponent<SphereCollider>();
    volume.SetRadius(1);
    volume.SetTrigger(true);
    auto& caster = zone.AddComponent<CollisionBroadcaster>();
    std::vector<Collider*> entered;
    caster.TriggerEnterEvent.Add([&](Collider& other) { entered.push_back(&other); });
    SceneObject& ball = Box("Ball", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    Frames(50);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], ball.GetComponent<Collider>());
    EXPECT_FALSE(caster.isColliding);
}

TEST_F(Broadcaster, TheFlagIsNotACount) {
    // The bar rests on two platforms; one of them moves away.
    Platform("Left", 0, {2, 1, 2}, {-1.2f, 0, 0});
    SceneObject& right = Platform("Right", 0, {2, 1, 2}, {1.2f, 0, 0});
    SceneObject& bar = Box("Bar", {0, 1, 0}, {3, 0.5f, 1});
    auto& caster = bar.AddComponent<CollisionBroadcaster>();
    Frames(50);
    ASSERT_TRUE(caster.isColliding);
    int exits = 0;
    caster.CollisionExitEvent.Add([&](const Collision&) { ++exits; });
    right.transform().SetPosition({50, -0.5f, 0});
    Frames(1);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(caster.isColliding);  // although the contact with the left one goes on
    Frames(1);
    EXPECT_TRUE(caster.isColliding);  // ... whose next step sets it again
}

}  // namespace
}  // namespace skewer::testing_physics
