// Parallax shift from the drag control's place in its area, position copying, spinning.
#include "input_camera/parallax_movement.h"
#include "input_camera/rotator.h"
#include "input_camera/update_pos.h"
#include "platform/physics/physics_world.h"
#include "pointer_fixture.h"

namespace skewer {
namespace {

using Plane = InfinityControl::Plane;

class ParallaxTest : public PointerFixture {
  protected:
    ParallaxTest() {
        layer.transform().SetPosition({10, 0, 0});
        view.transform().SetParent(&layer.transform(), false);
        parallax = &layer.AddComponent<ParallaxMovement>();
        parallax->cameraTransform = view.transform();
        parallax->movementMultiplier = {0.5f, 0.25f};
        drag = &dragObject.AddComponent<InfinityControl>();  // initialPos (0, 0, 0)
        drag->minClampVector = {-2, -4};
        drag->maxClampVector = {2, 4};
        parallax->infinityControl = drag;
    }
    /// Runs long enough for the easing to settle.
    void Settle() { engine.RunFrames(600); }

    SceneObject& layer = CreateObject("layer");
    SceneObject& view = CreateObject("view");
    SceneObject& dragObject = CreateObject("drag");
    ParallaxMovement* parallax = nullptr;
    InfinityControl* drag = nullptr;
};

TEST_F(ParallaxTest, OffsetFollowsThePlaceInTheArea) {
    struct Case {
        Plane plane;
        Vec3 dragAt;
        Vec3 offset;
    };
    const Case cases[] = {
        {Plane::XZ, {0, 0, 0}, {0, 0, 0}},             // middle
        {Plane::XZ, {2, 0, 0}, {0.5f, 0, 0}},          // max x edge
        {Plane::XZ, {-9, 0, 4}, {-0.5f, 0, 0.25f}},    // beyond min x, max z
        {Plane::XZ, {1, 7, -2}, {0.25f, 0, -0.125f}},  // y plays no part
        {Plane::XY, {-1, 2, 9}, {-0.25f, 0.125f, 0}},
        {Plane::YZ, {2, 4, 4}, {0, 0, 0}},  // other planes give no offset
        {Plane::X, {2, 4, 4}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        drag->movementPlane = c.plane;
        dragObject.transform().SetPosition(c.dragAt);
        Settle();
        const Vec3 got = view.transform().position() - Vec3(10, 0, 0);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(got[a], c.offset[a], 1e-4) << "plane " << static_cast<int>(c.plane);
    }
}

TEST_F(ParallaxTest, AnAreaWithNoExtentGivesTheMinimumShift) {
    drag->movementPlane = Plane::XZ;
    drag->minClampVector = {1, 0};
    drag->maxClampVector = {1, 0};
    Settle();
    EXPECT_NEAR(view.transform().position().x - 10, -0.5f, 1e-4);
    EXPECT_NEAR(view.transform().position().z, -0.25f, 1e-4);
    EXPECT_EQ(InverseLerp(3, 3, 7), 0);
}

TEST_F(ParallaxTest, EasesByAFractionOfTheGapPerFrame) {
    drag->movementPlane = Plane::XZ;
    dragObject.transform().SetPosition({2, 0, 0});
    engine.Frame();  // 1/60 s: 4 x dt of the way
    EXPECT_NEAR(view.transform().position().x, 10 + 0.5f * 4 / 60.0f, 1e-5);

    // Detached: the local position shrinks by 3 x dt per frame towards zero.
    Settle();
    parallax->infinityControl = nullptr;
    const Vec3 before = view.transform().localPosition();
    engine.Frame();
    EXPECT_NEAR(view.transform().localPosition().x, before.x * (1 - 3 / 60.0f), 1e-6);
    engine.SetFixedFrameTime(0.5f);  // 3 x dt above 1: lands on zero
    engine.Frame();
    EXPECT_EQ(view.transform().localPosition(), Vec3(0));
}

class MotionHelpersTest : public PointerFixture {};

TEST_F(MotionHelpersTest, UpdatePosCopiesThePoseUntilTheTargetIsGone) {
    SceneObject& target = CreateObject("target");
    auto& follower = CreateObject("follower").AddComponent<UpdatePos>();
    follower.targetTransform = target.transform();
    target.transform().SetPositionAndRotation({1, 2, 3}, EulerDegrees({0, 45, 0}));
    engine.Frame();
    EXPECT_EQ(follower.transform().position(), Vec3(1, 2, 3));
    EXPECT_NEAR(std::abs(glm::dot(follower.transform().rotation(), EulerDegrees({0, 45, 0}))), 1,
                1e-6);
    Destroy(target);
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(follower.transform().position(), Vec3(1, 2, 3));
}

TEST_F(MotionHelpersTest, RotatorTurnsAboutItsOwnAxes) {
    SceneObject& o = CreateObject("spinner");
    o.transform().SetRotation(EulerDegrees({90, 0, 0}));  // own y now points along world -z
    auto& r = o.AddComponent<Rotator>();
    r.rotation = {0, 90, 0};
    engine.RunFrames(60);  // one second: a quarter turn about its own y
    const Quat expected = EulerDegrees({90, 0, 0}) * EulerDegrees({0, 90, 0});
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), expected)), 1, 1e-5);

    // Rigid-body mode never turns the transform in the per-frame step.
    r.rigidBodyRotation = true;
    const Quat held = o.transform().rotation();
    engine.RunFrames(10);
    EXPECT_EQ(o.transform().rotation(), held);
}

TEST(RotatorPhysicsTest, RigidBodyModeTurnsTheFirstBodyBelowThroughThePhysicsStep) {
    PhysicsWorld physics;
    Engine engine({.fixedFrameTime = 0.02f});
    engine.AddService(physics);
    SceneObject& o = CreateObject("spinner");
    SceneObject& wheel = CreateObject("wheel", &o);
    auto& body = wheel.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    auto& r = o.AddComponent<Rotator>();
    r.rotation = {0, 90, 0};
    r.rigidBodyRotation = true;
    engine.RunFrames(50);  // one second of 0.02 s steps; each request lands at the next step
    const Vec3 f = wheel.transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 90, 1.8 + 1e-3) << "within one step";
    EXPECT_NEAR(wheel.transform().up().y, 1, 1e-5);
    EXPECT_EQ(o.transform().rotation(), Quat(1, 0, 0, 0)) << "the rotator's own object stays";
}

TEST_F(MotionHelpersTest, RandomStartOnlyOnSpinningAxes) {
    bool sawTurn = false;
    for (int n = 0; n < 5; ++n) {
        SceneObject& o = CreateObject("spinner");
        auto& r = o.AddComponent<Rotator>();
        r.rotation = {0, 90, 0};
        r.startWithRandomRotation = true;
        r.SetEnabled(true);
        engine.Frame();
        // Still turning only about y: forward stays in the horizontal plane, up stays up.
        EXPECT_NEAR(o.transform().up().y, 1, 1e-5);
        EXPECT_NEAR(o.transform().forward().y, 0, 1e-5);
        const float angle =
            glm::degrees(std::atan2(o.transform().forward().x, o.transform().forward().z));
        if (std::abs(angle - 1.5f) > 1) sawTurn = true;  // more than this frame's 1.5 degrees
    }
    EXPECT_TRUE(sawTurn);
}

}  // namespace
}  // namespace skewer
