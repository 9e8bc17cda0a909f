// The camera's view of a left-handed world (x right, y up, z away from the viewer), and which
// camera and light the renderer uses.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"

namespace skewer {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() { Screen::SetSize(540, 960); }
    Engine engine;
    Camera& cam = CreateObject("Camera").AddComponent<Camera>();
};

TEST_F(CameraTest, WorldToScreenPointKeepsRightRightAndUpUp) {
    const Vec3 ahead = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 270, 1e-3f);
    EXPECT_NEAR(ahead.y, 480, 1e-3f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 10}).x, 270);
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 10}).y, 480);
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0);  // behind

    // The top edge of the view is half the field of view above the axis.
    const float up = 10 * std::tan(glm::radians(cam.fieldOfView * 0.5f));
    EXPECT_NEAR(cam.WorldToScreenPoint({0, up, 10}).y, 960, 1e-2f);
}

TEST_F(CameraTest, FollowsItsObjectsPose) {
    cam.transform().SetPosition({5, 2, 0});
    cam.transform().LookAt({5, 2, 10});
    EXPECT_NEAR(cam.WorldToScreenPoint({5, 2, 10}).x, 270, 1e-3f);
    // Turned to look along +x, a point further along +z lies to the left.
    cam.transform().SetRotation(LookRotation({1, 0, 0}));
    EXPECT_NEAR(cam.WorldToScreenPoint({15, 2, 0}).x, 270, 1e-3f);
    EXPECT_LT(cam.WorldToScreenPoint({15, 2, 3}).x, 270);
}

TEST_F(CameraTest, ProjectionMapsTheClipRangeToZeroOne) {
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 50;
    const Mat4 m = cam.projectionMatrix() * cam.viewMatrix();
    const Vec4 nearPoint = m * Vec4(0, 0, 0.5f, 1);
    const Vec4 farPoint = m * Vec4(0, 0, 50, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-5f);
}

TEST_F(CameraTest, MainIsTheFirstLiveCamera) {
    EXPECT_EQ(Camera::main(), &cam);
    Camera& second = CreateObject("Second").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &cam);
    cam.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    DestroyImmediate(second.object());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, LightShinesAlongItsObjectsForwardAxis) {
    auto& sun = CreateObject("Sun").AddComponent<DirectionalLight>();
    EXPECT_EQ(DirectionalLight::main(), &sun);
    sun.SetDirection({1, -1, 0});
    const Vec3 d = sun.direction();
    EXPECT_NEAR(d.x, 0.70710678f, 1e-5f);
    EXPECT_NEAR(d.y, -0.70710678f, 1e-5f);
    sun.SetDirection({0, -1, 0});  // straight down needs another up axis
    EXPECT_NEAR(sun.direction().y, -1, 1e-5f);
    sun.object().SetActive(false);
    EXPECT_EQ(DirectionalLight::main(), nullptr);
}

}  // namespace
}  // namespace skewer
