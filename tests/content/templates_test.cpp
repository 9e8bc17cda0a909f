// The game's templates are complete and wired: references land on the copy's own parts.
#include <gtest/gtest.h>

#include "combat/particles_manager.h"
#include "content/camera_rig.h"
#include "content/effect_templates.h"
#include "input_camera/camera_controller.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_world.h"
#include "platform/tween/tweener.h"

namespace skewer {
namespace {

TEST(ContentTest, BloodSplatIsARedBurstFromThePool) {
    ParticleWorld particles;
    Engine engine({.seed = 1, .fixedFrameTime = 0.02f});
    engine.AddService(particles);
    content::RegisterEffectTemplates();
    ParticleSystem* fx =
        ParticlesManager::Instance()->SpawnParticle("BloodSplat", {0, 1, 0}, false);
    ASSERT_NE(fx, nullptr);
    engine.Frame();
    ASSERT_GT(fx->particleCount(), 0);
    const Color c = fx->particles()[0].color;
    EXPECT_GT(c.r, 0.3f);
    EXPECT_LT(c.g, 0.1f);
    EXPECT_FALSE(fx->main.loop);
}

TEST(ContentTest, CameraRigFindsItsCameraShakeAndParallaxInTheCopy) {
    Tweener tweens;
    Engine engine({.fixedFrameTime = 0.02f});
    engine.AddService(tweens);
    SceneObject& first = content::BuildCameraRig();
    SceneObject& second = content::BuildCameraRig();
    auto* c = second.GetComponent<CameraController>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->mainCam);
    EXPECT_TRUE(c->mainCam->transform().IsChildOf(second.transform()));
    EXPECT_FALSE(c->mainCam->transform().IsChildOf(first.transform()));
    ASSERT_TRUE(c->shake);
    EXPECT_TRUE(c->shake->transform().IsChildOf(second.transform()));
    ASSERT_TRUE(c->parallaxMovement);
    EXPECT_EQ(c->parallaxMovement->cameraTransform.get(), &c->mainCam->transform());
    EXPECT_EQ(CameraController::Instance.get(), c);
}

}  // namespace
}  // namespace skewer
