// Contact reports with real Bullet bodies: begin / stay / end, the collision record, who
// receives reports, one report per pair per step, and changes made inside a report.
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

using ContactReports = PhysicsTest;

// Lets boxes fall on a static platform and checks the begin, stay and end reports that listeners
// on both sides record. A pair is reported first to the side that entered the world first and then
// to the other; within a side the collider's object hears it before the object of its body. That
// order matters in the later tests, where a handler deactivates, destroys or adds objects and the
// reports still to come must take that into account. The last test runs a whole pile twice and
// compares the logs and poses.
TEST_F(ContactReports, FallingBoxRestsOnPlatformWithOneBeginThenStaysThenEndsAfterLiftOff) {
    SceneObject& platform = Platform();
    SceneObject& box = Box("Box", {0, 2, 0});
    Reports& onBox = Listen(box);
    Reports& onPlatform = Listen(platform);

    Frames(60);  // 1.2 s: falls 1.5 m in about 0.55 s, then rests
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(Body(box).velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(onBox.Count("begin", "Platform"), 1);
    EXPECT_EQ(onPlatform.Count("begin", "Box"), 1);
    // A stay in every step after the begin while the box is awake on the platform.
    const uint64_t began = onBox.log.front().frame;
    EXPECT_EQ(onBox.Count("stay"), static_cast<int>(Time::frameCount() - began));
    EXPECT_EQ(onBox.Count("end"), 0);

    // At 4 m/s the box stays up for about 0.8 s, so the 0.3 s below end in mid-air and the next
    // 1.2 s cover the landing.
    Body(box).SetVelocity({0, 4, 0});
    Frames(15);
    EXPECT_EQ(onBox.Count("end", "Platform"), 1);
    EXPECT_EQ(onPlatform.Count("end", "Box"), 1);
    EXPECT_EQ(onBox.Count("begin"), 1);  // no flicker on the way up
    Frames(60);                          // lands again
    EXPECT_EQ(onBox.Count("begin"), 2);
}

TEST_F(ContactReports, CollisionRecordDescribesTheOtherPartyFromEachSide) {
    SceneObject& platform = Platform();
    SceneObject& box = Box("Box", {0, 2, 0});
    Reports& onBox = Listen(box);
    Reports& onPlatform = Listen(platform);
    Frames(40);
    ASSERT_EQ(onBox.begins.size(), 1u);
    ASSERT_EQ(onPlatform.begins.size(), 1u);

    const SeenCollision& seenByBox = onBox.begins[0];
    EXPECT_EQ(seenByBox.collider, platform.GetComponent<Collider>());
    EXPECT_EQ(seenByBox.rigidbody, nullptr);  // the platform is static
    EXPECT_EQ(seenByBox.object, &platform);
    EXPECT_EQ(seenByBox.thisCollider, box.GetComponent<Collider>());
    ASSERT_FALSE(seenByBox.contacts.empty());
    for (const ContactPoint& p : seenByBox.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the platform towards the box
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_LT(p.separation, 0.01f);
    }
    EXPECT_LT(seenByBox.relativeVelocity.y, -4.0f);  // fell about 1.5 m: about 5.4 m/s

    const SeenCollision& seenByPlatform = onPlatform.begins[0];
    EXPECT_EQ(seenByPlatform.collider, box.GetComponent<Collider>());
    EXPECT_EQ(seenByPlatform.rigidbody, &Body(box));
    EXPECT_EQ(seenByPlatform.object, &box);
    ASSERT_FALSE(seenByPlatform.contacts.empty());
    EXPECT_NEAR(seenByPlatform.contacts[0].normal.y, -1.0f, 1e-3f);
    // The sign turns with the side: each party gets its own velocity minus the other's, so the
    // platform sees about 0 - (-5.4) = 5.4.
    EXPECT_GT(seenByPlatform.relativeVelocity.y, 4.0f);
}

TEST_F(ContactReports, EachColliderPairIsReportedOncePerStepToCollidersAndBodyObject) {
    Platform();
    // One body made of two child boxes side by side: two pairs with the platform.
    SceneObject& bar = CreateObject("Bar");
    bar.transform().SetPosition({0, 1, 0});
    SceneObject& left = CreateObject("Left", &bar);
    left.transform().SetLocalPosition({-1, 0, 0});
    left.AddComponent<BoxCollider>();
    SceneObject& right = CreateObject("Right", &bar);
    right.transform().SetLocalPosition({1, 0, 0});
    right.AddComponent<BoxCollider>();
    // The body sits on the parent and takes in both child colliders, so each child hears its own
    // pair and the parent hears both.
    bar.AddComponent<Rigidbody>();
    Reports& onBar = Listen(bar);
    Reports& onLeft = Listen(left);
    Reports& onRight = Listen(right);

    Frames(50);
    EXPECT_EQ(left.GetComponent<Collider>()->attachedRigidbody(), &Body(bar));
    EXPECT_EQ(onLeft.Count("begin"), 1);
    EXPECT_EQ(onRight.Count("begin"), 1);
    EXPECT_EQ(onBar.Count("begin"), 2);
    ASSERT_EQ(onBar.begins.size(), 2u);
    EXPECT_NE(onBar.begins[0].thisCollider, onBar.begins[1].thisCollider);
    EXPECT_EQ(onLeft.begins[0].thisCollider, left.GetComponent<Collider>());
    // From the first report to now no frame may hold more than one report for a child, or two for
    // the bar, whatever their kind.
    for (uint64_t f = onBar.log.front().frame; f <= Time::frameCount(); ++f) {
        EXPECT_LE(onLeft.CountInFrame(f), 1) << "frame " << f;
        EXPECT_LE(onBar.CountInFrame(f), 2) << "frame " << f;
    }
    EXPECT_NEAR(bar.transform().position().y, 0.5f, 0.03f);
}

TEST_F(ContactReports, ReachDisabledComponentsButNotObjectsDeactivatedByAnEarlierReport) {
    SceneObject& platform = Platform();
    SceneObject& box = Box("Box", {0, 2, 0});
    Reports& disabled = Listen(box);
    // Switching off the component does not stop its reports, unlike switching off the object
    // further down.
    disabled.SetEnabled(false);
    Frames(40);
    EXPECT_EQ(disabled.Count("begin", "Platform"), 1);

    // The platform entered the world first, so its side hears each report first.
    SceneObject& other = Box("Other", {3, 2, 0});
    Reports& onOther = Listen(other);
    Listen(platform).onBegin = [&](const Collision& c) {
        // Runs before the other box gets its own begin, which must then be dropped, so its log
        // stays empty.
        if (c.object == &other) other.SetActive(false);
    };
    Frames(40);
    EXPECT_EQ(onOther.log.size(), 0u);
    EXPECT_FALSE(Body(other).isInWorld());
}

TEST_F(ContactReports, DestroyingEitherPartyInsideAReportIsSafeAndEndsItsReports) {
    SceneObject& platform = Platform();
    Reports& onPlatform = Listen(platform);
    SceneObject& now = Box("Now", {-3, 2, 0});
    SceneObject& later = Box("Later", {3, 2, 0});
    // Later goes through Destroy in its own handler, Now through DestroyImmediate in the
    // platform's, before its own side is told; both must leave no stay behind.
    Listen(later).onBegin = [&](const Collision&) { Destroy(later); };
    onPlatform.onBegin = [&](const Collision& c) {
        if (c.object == &now) DestroyImmediate(now);  // its own reports come after this one
    };
    const int bodies = world.bodyCount();
    Frames(60);
    EXPECT_EQ(world.bodyCount(), bodies - 2);
    EXPECT_EQ(onPlatform.Count("begin", "Now"), 1);
    EXPECT_EQ(onPlatform.Count("begin", "Later"), 1);
    EXPECT_EQ(onPlatform.Count("stay", "Now") + onPlatform.Count("stay", "Later"), 0);
    EXPECT_EQ(onPlatform.Count("end"), 0);  // a party that leaves ends without a report
    // Goes on stepping, since a contact kept for a destroyed box could be touched in a later step.
    Frames(10);
}

TEST_F(ContactReports, AReportThatDestroysTheOtherPartyStopsTheRestOfThatReport) {
    // The bar's collider sits on a child: the child hears the report first, then the bar.
    SceneObject& platform = Platform();
    SceneObject& bar = CreateObject("Bar");
    bar.transform().SetPosition({0, 1, 0});
    SceneObject& part = CreateObject("Part", &bar);
    part.AddComponent<BoxCollider>();
    bar.AddComponent<Rigidbody>();
    Reports& onPart = Listen(part);
    Reports& onBar = Listen(bar);
    // The other party is gone after this, so the bar must not be given a record that points to it.
    onPart.onBegin = [&](const Collision&) { DestroyImmediate(platform); };
    Frames(40);
    EXPECT_EQ(onPart.Count("begin"), 1);
    EXPECT_TRUE(onBar.log.empty());
}

TEST_F(ContactReports, BodiesAddedAndCollidersRemovedInsideAReportTakeEffectNextStep) {
    SceneObject& platform = Platform();
    SceneObject& box = Box("Box", {0, 2, 0});
    SceneObject* spawned = nullptr;
    Listen(box).onBegin = [&](const Collision&) {
        spawned = &Box("Spawned", {5, 2, 0});
        platform.GetComponent<Collider>()->SetEnabled(false);  // the floor goes away
    };
    // 0.6 s just covers the fall of about 0.55 s, so the handler has run by then.
    Frames(30);
    ASSERT_NE(spawned, nullptr);
    Frames(50);
    EXPECT_LT(box.transform().position().y, -1.0f);  // fell through
    // It started at 2, so being below 0 shows that the body added in the handler was simulated.
    EXPECT_LT(spawned->transform().position().y, 0.0f);
}

TEST_F(ContactReports, BodiesAsleepOnAColliderThatGoesAwayWakeAndFall) {
    SceneObject& platform = Platform();
    SceneObject& box = Box("Box", {0, 0.5f, 0});
    Frames(200);
    // An awake box would fall anyway; only a sleeping one shows that losing the floor wakes it.
    ASSERT_TRUE(Body(box).IsSleeping());
    platform.SetActive(false);
    Frames(30);
    EXPECT_LT(box.transform().position().y, -0.5f);
}

TEST_F(ContactReports, ShapeChangesTakeEffectAtTheNextStep) {
    SceneObject& platform = Platform();
    SceneObject& box = Box("Box", {5, 0.5f, 0});
    SceneObject& tall = Box("Tall", {-5, 0.5f, 0});
    Frames(30);
    // Centred at 0.5, a height of 2 reaches down to -0.5, so the box is pushed out until its
    // centre is at 1.
    tall.GetComponent<BoxCollider>()->SetSize({1, 2, 1});  // grows into the floor: pushed up
    Frames(30);
    EXPECT_NEAR(tall.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    platform.GetComponent<BoxCollider>()->SetSize({2, 1, 2});  // no longer under the box
    Frames(30);
    EXPECT_LT(box.transform().position().y, -0.5f);
}

/// Drops a small pile of boxes and records every report and the final poses.
std::vector<std::string> RunPile() {
    // Engine and world are made anew with the same seed in each run, so neither carries over from
    // the one before.
    Engine engine({.seed = 1, .fixedFrameTime = 0.02f});
    PhysicsWorld world;
    engine.AddService(world);
    SceneObject& ground = CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    std::vector<Reports*> reports;
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = CreateObject("B" + std::to_string(i));
        // Every second box is 0.3 m to the side, and the heights rise by 1.1 m from 1.0 to 6.5, so
        // the boxes land off centre on each other.
        o.transform().SetPosition({0.3f * static_cast<float>(i % 2), 1.0f + 1.1f * i, 0});
        o.transform().SetRotation(EulerDegrees({0, 15.0f * i, 10}));
        o.AddComponent<BoxCollider>();
        o.AddComponent<Rigidbody>();
        reports.push_back(&o.AddComponent<Reports>());
    }
    engine.RunFrames(150);
    std::vector<std::string> out;
    for (Reports* r : reports) {
        for (const Report& e : r->log)
            out.push_back(r->object().name() + " " + e.kind + " " + e.other + " " +
                          std::to_string(e.frame));
        const Vec3 p = r->transform().position();
        // to_string keeps six decimals, so the poses are compared to a millionth.
        out.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
    }
    return out;
}

TEST(ContactReportOrder, TheSameRunTwiceGivesTheSameReportsAndPoses) {
    const std::vector<std::string> first = RunPile();
    // The six poses make six lines, so more than 20 needs at least 15 reports, and two empty logs
    // cannot pass as equal.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, RunPile());
}

}  // namespace
}  // namespace skewer::testing_physics
