// The follow camera: follow and look steps, field-of-view rule, temporary targets, shake.
#include "input_camera/camera_controller.h"

#include "input_camera/camera_offset_data.h"
#include "input_camera/smooth_damp.h"
#include "pointer_fixture.h"

namespace skewer {
namespace {

// Drives a camera rig through whole engine frames and compares the resulting pose, field of view
// and shake with values worked out by hand. The fixture puts the controller on a rig object, with
// the camera and its shake on a child, and a helper makes targets with or without offset data. A
// test sets a target, runs frames so that the controller moves the rig, then reads the rig's
// transform. Tests that want the exact resting pose raise the speeds to 1000, which makes the
// blend arrive within one frame.
constexpr float kOriginalFov = 70;  // degrees; not the controller's default

class CameraControllerTest : public PointerFixture {
  protected:
    CameraControllerTest() {
        // The rig members are ready here because member initialisers run before the constructor
        // body.
        Engine::BuildScope build(engine);
        SceneObject& cam = CreateObject("cam", &rig);
        camera = &cam.AddComponent<Camera>();
        // Has to differ from the controller's default, or the creation test could not tell a value
        // read from the camera from one never set.
        camera->fieldOfView = kOriginalFov;
        shake = &cam.AddComponent<CameraShake>();
        controller = &rig.AddComponent<CameraController>();
        controller->shake = shake;
    }

    // Without a data pointer the target carries no CameraOffsetData, which makes the controller
    // use its own fallback offset and leave the field of view alone.
    SceneObject& MakeTarget(Vec3 at, CameraOffsetData** data = nullptr) {
        SceneObject& t = CreateObject("target");
        t.transform().SetPosition(at);
        if (data) *data = &t.AddComponent<CameraOffsetData>();
        return t;
    }

    SceneObject& rig = CreateObject("rig");
    Camera* camera = nullptr;
    CameraShake* shake = nullptr;
    CameraController* controller = nullptr;
};

void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(CameraControllerTest, CreationRegistersAndReadsTheCamera) {
    EXPECT_EQ(CameraController::Instance.get(), controller);
    EXPECT_EQ(controller->mainCam.get(), camera);
    EXPECT_EQ(controller->originalFov, kOriginalFov);
}

TEST_F(CameraControllerTest, RateBlendClosesASixthOfTheGapPerFrameAtSixtyFps) {
    controller->offset = {0, 5, -10};
    SceneObject& t = MakeTarget({0, 0, 20});
    controller->SetTarget(&t);
    const Vec3 desired(0, 5, 10);
    // The rig starts at the origin, so the first gap is the length of (0, 5, 10), about 11.18; one
    // frame should leave about 9.32.
    float gap = glm::length(desired - rig.transform().position());
    for (int f = 0; f < 5; ++f) {
        engine.Frame();
        const float now = glm::length(desired - rig.transform().position());
        EXPECT_NEAR(now / gap, 5.0f / 6.0f, 1e-4);
        gap = now;
    }
    // The fallback offset in the target's own axes turns with it.
    controller->localCoordinatesOffset = true;
    // At 1000 per second a 1/60 s step gives a factor of about 16.7, which has to be capped at 1
    // for the rig to land exactly on the resting point.
    controller->followSpeed = 1000;
    t.transform().SetRotation(EulerDegrees({0, 90, 0}));
    engine.Frame();
    // A 90 degree yaw turns the offset (0, 5, -10) into (-10, 5, 0); added to the target at (0, 0,
    // 20) that gives (-10, 5, 20).
    ExpectVec(rig.transform().position(), {-10, 5, 20});
}

TEST_F(CameraControllerTest, LongFrameSnapsTheLookWithoutOvershoot) {
    engine.SetFixedFrameTime(0.25f);  // lookAtSpeed 10 x 0.25 s > 1
    SceneObject& t = MakeTarget({3, 0, 4});
    controller->SetTarget(&t);
    // Keeps the rig at the origin, so the wanted direction is simply (3, 0, 4) / 5.
    controller->followSpeed = 0;
    engine.Frame();
    ExpectVec(rig.transform().forward(), {0.6f, 0, 0.8f}, 1e-5f);
    // A short frame turns only part of the way.
    engine.SetFixedFrameTime(0.01f);
    // This direction is at right angles to the previous one, since 3 x -4 + 4 x 3 = 0. The full
    // turn would be 90 degrees, and a factor of 10 x 0.01 = 0.1 covers only a small part of it.
    t.transform().SetPosition({-4, 0, 3});
    engine.Frame();
    const float turned =
        glm::degrees(std::acos(glm::dot(rig.transform().forward(), {0.6f, 0, 0.8f})));
    EXPECT_GT(turned, 1);
    EXPECT_LT(turned, 89);
}

TEST_F(CameraControllerTest, LocalOffsetDataTurnsWithTheTargetAndLooksFromTheRestingPoint) {
    CameraOffsetData* d = nullptr;
    SceneObject& t = MakeTarget({1, 0, 1}, &d);
    d->useLocalCoordiantes = true;
    d->offset = {0, 2, -5};
    controller->followSpeed = 1000;
    controller->lookAtSpeed = 1000;
    t.transform().SetRotation(EulerDegrees({0, 90, 0}));  // target forward is +x
    controller->SetTarget(&t);
    engine.Frame();
    // The yaw turns (0, 2, -5) into (-5, 2, 0), and the target stands at (1, 0, 1). From the
    // resting point (-4, 2, 1) the way back to the target is (5, -2, 0).
    ExpectVec(rig.transform().position(), {-4, 2, 1});
    ExpectVec(rig.transform().forward(), glm::normalize(Vec3(5, -2, 0)));

    // World-axes offset data: the look starts at the rig's position before the move.
    d->useLocalCoordiantes = false;
    d->offset = {0, 0, -3};
    d->lookOffset = {0, 1, 0};
    // Chosen so that the two possible look origins differ: from here to the look point (1, 1, 1)
    // is (0, 1, 10), while from the resting point (1, 0, -2) it would be (0, 1, 3).
    rig.transform().SetPosition({1, 0, -9});
    engine.Frame();
    ExpectVec(rig.transform().position(), {1, 0, -2});
    ExpectVec(rig.transform().forward(), glm::normalize(Vec3(0, 1, 10)));
}

TEST_F(CameraControllerTest, SmoothDampApproachesAStillTargetWithoutPassingIt) {
    controller->useSmoothDamp = true;
    controller->smoothTime = 0.3f;
    SceneObject& t = MakeTarget({0, 0, 10});
    controller->SetTarget(&t);
    float previous = 10;
    // Ten seconds, more than 30 smoothing times, so the remaining gap has to be tiny at the end.
    for (int f = 0; f < 600; ++f) {
        engine.Frame();
        const float z = rig.transform().position().z;
        EXPECT_LE(z, 10);
        EXPECT_GE(z, 10 - previous - 1e-6f);  // never moves away
        // Holds the remaining gap, so 10 - previous in the check above is last frame's z.
        previous = 10 - z;
    }
    EXPECT_NEAR(rig.transform().position().z, 10, 1e-3);
}

TEST(SmoothDampTest, AStepThatWouldPassEndsOnTheTargetWithZeroVelocity) {
    Vec3 vel(0, 0, 100);  // rushing at the target
    // At speed 100 a 0.1 s step would cover 10 units with only 1 to go. The velocity is passed by
    // reference and must be cleared as well, or the next step would carry on past the target.
    const Vec3 out = SmoothDamp({0, 0, 0}, {0, 0, 1}, vel, 0.5f, 0.1f);
    EXPECT_EQ(out, Vec3(0, 0, 1));
    EXPECT_EQ(vel, Vec3(0));
    // From rest: moves part of the way, gains speed towards the target.
    Vec3 rest(0);
    const Vec3 step = SmoothDamp({0, 0, 0}, {0, 0, 1}, rest, 0.5f, 0.1f);
    EXPECT_GT(step.z, 0);
    EXPECT_LT(step.z, 1);
    EXPECT_GT(rest.z, 0);
    // No time passes: nothing moves.
    EXPECT_EQ(SmoothDamp({2, 0, 0}, {0, 0, 0}, rest, 0.5f, 0), Vec3(2, 0, 0));
}

TEST_F(CameraControllerTest, FieldOfViewFollowsTheTargetsOffsetData) {
    CameraOffsetData* wide = nullptr;
    SceneObject& a = MakeTarget({0, 0, 5}, &wide);
    wide->changeFov = true;
    wide->newFov = 40;
    CameraOffsetData* plain = nullptr;
    SceneObject& b = MakeTarget({0, 0, 5}, &plain);
    SceneObject& bare = MakeTarget({0, 0, 5});

    controller->SetTarget(&bare);  // no offset data: no tween
    EXPECT_EQ(tweens.count(), 0u);
    controller->SetTarget(&b);  // already at the original: nothing to do
    EXPECT_EQ(tweens.count(), 0u);

    controller->SetTarget(&a);
    // The expected value is 55, the middle between 70 and 40.
    engine.RunFrames(15);  // 0.25 s: half way on the eased curve
    EXPECT_NEAR(camera->fieldOfView, (kOriginalFov + 40) / 2, 0.01);
    // 31 frames in total, one more than half a second, so that rounding in the summed frame times
    // cannot leave the tween unfinished.
    engine.RunFrames(16);
    EXPECT_EQ(camera->fieldOfView, 40);
    // A target that changes the field of view starts a tween even when the value is already
    // reached, unlike the plain target above. The temporary target test relies on this difference.
    controller->SetTarget(&a);  // asked again even at 40
    EXPECT_EQ(tweens.count(), 1u);
    engine.RunFrames(31);
    // A target with no offset data leaves the value at 40; it takes offset data without changeFov
    // to bring back 70.
    controller->SetTarget(&bare);
    EXPECT_EQ(camera->fieldOfView, 40);
    EXPECT_EQ(tweens.count(), 0u);
    controller->SetTarget(&b);
    engine.RunFrames(31);
    EXPECT_EQ(camera->fieldOfView, kOriginalFov);
}

TEST_F(CameraControllerTest, TemporaryTargetsReturnToTheTargetBeforeTheFirstPush) {
    CameraOffsetData* d = nullptr;
    SceneObject& original = MakeTarget({0, 0, 1}, &d);
    CameraOffsetData* da = nullptr;
    SceneObject& a = MakeTarget({0, 0, 2}, &da);
    da->changeFov = true;
    da->newFov = 30;
    SceneObject& b = MakeTarget({0, 0, 3});
    controller->SetTarget(&original);
    controller->PopTempTarget();  // empty stack: nothing changes
    EXPECT_EQ(controller->target(), &original);

    controller->PushTempTarget(&a);
    engine.RunFrames(31);
    EXPECT_EQ(camera->fieldOfView, 30);
    // Two pushes are now open, so the first pop returns to A and the second to the target from
    // before both.
    controller->PushTempTarget(&b);
    controller->PopTempTarget();
    EXPECT_EQ(controller->target(), &a);
    // A count of zero proves the rule was skipped, because applying it for A would start a tween
    // even at 30.
    EXPECT_EQ(tweens.count(), 0u);  // back to A without the field-of-view rule
    controller->SetTarget(&b);      // a direct set does not touch the stack
    controller->PopTempTarget();
    EXPECT_EQ(controller->target(), &original);
    engine.RunFrames(31);
    EXPECT_EQ(camera->fieldOfView, kOriginalFov);  // with the rule: back to the original
    EXPECT_EQ(controller->tempTargetCount(), 0u);
}

TEST_F(CameraControllerTest, DestroyedTargetLeavesTheRigWhereItIs) {
    SceneObject& t = MakeTarget({0, 0, 10});
    controller->SetTarget(&t);
    // Three frames leave the rig well short of its resting point, so a follow step that still ran
    // after the destruction would show up as movement.
    engine.RunFrames(3);
    const Vec3 at = rig.transform().position();
    const Quat facing = rig.transform().rotation();
    DestroyImmediate(t);
    engine.RunFrames(3);
    EXPECT_EQ(controller->target(), nullptr);
    EXPECT_EQ(rig.transform().position(), at);
    EXPECT_EQ(rig.transform().rotation(), facing);
}

TEST_F(CameraControllerTest, ShakeIsCappedAtTwoSecondsAndEndsOnTheOriginalPosition) {
    shake->transform().SetLocalPosition({0, 0, 0});
    shake->SetEnabled(false);
    // The new place is set while the component is disabled, because enabling is what records the
    // position that the shake returns to.
    shake->transform().SetLocalPosition({0, 1, 0});
    shake->SetEnabled(true);  // remembers (0, 1, 0)
    for (int n = 0; n < 20; ++n) controller->Shake();
    engine.Frame();
    EXPECT_NEAR(shake->shakeDuration, 2 - 1 / 60.0f, 1e-5);
    const Vec3 jitter = shake->transform().localPosition() - Vec3(0, 1, 0);
    // The offset is measured from the remembered position, so jitter that added up from frame to
    // frame would soon exceed this bound.
    EXPECT_LE(glm::length(jitter), shake->shakeAmount + 1e-6f);
    // 113 frames have run by now, about 1.88 s of the 2 s cap; the ten frames after that pass the
    // end at frame 120.
    engine.RunFrames(112);  // about 1.9 s
    EXPECT_GT(shake->shakeDuration, 0);
    engine.RunFrames(10);
    EXPECT_EQ(shake->shakeDuration, 0);
    EXPECT_EQ(shake->transform().localPosition(), Vec3(0, 1, 0));
}

TEST_F(CameraControllerTest, FocusBringsTheFallbackRestingPointCloser) {
    controller->offset = {2, 4, -8};
    controller->followSpeed = 1000;
    SceneObject& t = MakeTarget({0, 0, 5});
    controller->SetTarget(&t);
    controller->Focus(2);
    engine.Frame();
    // Focus divides the fallback offset: (2, 4, -8) / 2 = (1, 2, -4), added to the target at z 5.
    ExpectVec(rig.transform().position(), {1, 2, 1});
    // Offset data on the target is not touched.
    CameraOffsetData* d = nullptr;
    SceneObject& withData = MakeTarget({0, 0, 5}, &d);
    d->offset = {0, 0, -6};
    controller->SetTarget(&withData);
    controller->Focus(3);
    engine.Frame();
    // 5 - 6 = -1; an offset divided by 3 would have put the rig at z 3.
    ExpectVec(rig.transform().position(), {0, 0, -1});
}

}  // namespace
}  // namespace skewer
