// Trigger reports with real Bullet bodies: enter / stay / exit, which pairs can report, and
// that a trigger never pushes.
#include <gtest/gtest.h>

#include "platform/physics/sphere_collider.h"
#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

using TriggerReports = PhysicsTest;

/// A static trigger box named `name` centred at `at`.
SceneObject& Zone(std::string name, Vec3 at, Vec3 size) {
    SceneObject& o = CreateObject(std::move(name));
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    return o;
}

TEST_F(TriggerReports, FallingBallEntersStaysAndExitsWithoutBeingSlowed) {
    SceneObject& zone = Zone("Zone", {0, 0, 0}, {4, 1, 4});
    SceneObject& ball = CreateObject("Ball");
    ball.transform().SetPosition({0, 2, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.25f);
    ball.AddComponent<Rigidbody>();
    Reports& onZone = Listen(zone);
    Reports& onBall = Listen(ball);

    Frames(50);  // falls through the zone (y 0.5 .. -0.5) well within a second
    EXPECT_EQ(onZone.Count("enter", "Ball"), 1);
    EXPECT_EQ(onBall.Count("enter", "Zone"), 1);
    EXPECT_EQ(onZone.Count("exit", "Ball"), 1);
    EXPECT_EQ(onBall.Count("exit", "Zone"), 1);
    EXPECT_GE(onZone.Count("inside"), 2);
    EXPECT_EQ(onZone.Count("begin") + onBall.Count("begin"), 0);  // no contact reports
    // Free fall for 50 steps: the trigger took nothing from the ball's speed.
    EXPECT_NEAR(Body(ball).velocity().y, -9.81f * 50 * 0.02f, 0.1f);
    // Enter, then stays, then exit, in that order.
    ASSERT_FALSE(onZone.log.empty());
    EXPECT_EQ(onZone.log.front().kind, "enter");
    EXPECT_EQ(onZone.log.back().kind, "exit");
}

TEST_F(TriggerReports, KinematicTriggerDetectsKinematicAndSimulatedBodies) {
    Platform();
    SceneObject& sleeper = Box("Sleeper", {4, 0.5f, 0});
    Frames(200);  // settles and falls asleep
    ASSERT_TRUE(Body(sleeper).IsSleeping());
    SceneObject& post = CreateObject("Post");
    post.transform().SetPosition({8, 0.5f, 0});
    post.AddComponent<BoxCollider>();
    post.AddComponent<Rigidbody>().SetKinematic(true);

    SceneObject& blade = Zone("Blade", {0, 0.2f, 0}, {0.5f, 0.5f, 0.5f});  // dips into the floor
    blade.AddComponent<Rigidbody>().SetKinematic(true);
    Reports& onBlade = Listen(blade);
    for (int i = 0; i < 60; ++i) {  // sweeps through both at 10 m/s
        blade.transform().SetPosition({0.2f * static_cast<float>(i), 0.2f, 0});
        Frames(1);
    }
    EXPECT_EQ(onBlade.Count("enter", "Sleeper"), 1);
    EXPECT_EQ(onBlade.Count("enter", "Post"), 1);
    EXPECT_EQ(onBlade.Count("exit", "Post"), 1);
    EXPECT_EQ(onBlade.Count("enter", "Platform"), 1);  // kinematic trigger vs static collider
}

TEST_F(TriggerReports, PairsThatCanNeverReportAreIgnored) {
    // A static trigger over a static collider, and a trigger on a body over that body's own
    // collider, report nothing.
    SceneObject& platform = Platform();
    SceneObject& zone = Zone("Zone", {0, 0, 0}, {2, 2, 2});
    SceneObject& body = Box("Body", {5, 3, 0});
    SceneObject& sensor = CreateObject("Sensor", &body);
    sensor.AddComponent<SphereCollider>().SetTrigger(true);
    Reports& onZone = Listen(zone);
    Reports& onSensor = Listen(sensor);
    Reports& onPlatform = Listen(platform);
    Frames(30);
    EXPECT_EQ(onZone.log.size(), 0u);
    EXPECT_EQ(onSensor.Count("enter", "Body"), 0);
    EXPECT_EQ(onPlatform.Count("enter", "Zone"), 0);
    // The body's trigger does meet the platform once the body lands.
    Frames(60);
    EXPECT_EQ(onSensor.Count("enter", "Platform"), 1);
    EXPECT_EQ(sensor.GetComponent<Collider>()->attachedRigidbody(), &Body(body));
}

TEST_F(TriggerReports, ATriggerFollowsItsOwnTransformOnItsBody) {
    // The trigger sits on a child object that is moved relative to its kinematic body.
    SceneObject& carrier = CreateObject("Carrier");
    carrier.AddComponent<Rigidbody>().SetKinematic(true);
    SceneObject& arm = CreateObject("Arm", &carrier);
    arm.AddComponent<SphereCollider>().SetTrigger(true);
    SceneObject& target = CreateObject("Target");
    target.transform().SetPosition({3, 0, 0});
    target.AddComponent<BoxCollider>();
    target.AddComponent<Rigidbody>().SetUseGravity(false);
    Reports& onArm = Listen(arm);
    Frames(5);
    EXPECT_EQ(onArm.Count("enter"), 0);
    arm.transform().SetLocalPosition({3, 0, 0});
    Frames(2);
    EXPECT_EQ(onArm.Count("enter", "Target"), 1);
}

}  // namespace
}  // namespace skewer::testing_physics
