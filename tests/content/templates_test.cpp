// The game's templates are complete and wired: references land on the copy's own parts.
#include <gtest/gtest.h>

#include "combat/particles_manager.h"
#include "content/camera_rig.h"
#include "content/effect_templates.h"
#include "input_camera/camera_controller.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_world.h"
#include "platform/tween/tweener.h"
#include "tests/input_camera/pointer_fixture.h"

namespace skewer {
namespace {

// Builds the game's blood effect and camera rig through the content functions, runs engine frames
// and checks the live components. The blood tests add a ParticleWorld to the engine before they
// register the templates, then spawn through ParticlesManager. The rig tests first compare two
// copies built side by side, then use a pointer fixture to drag and shake one rig while measuring
// how far its camera sits from the rig.
TEST(ContentTest, BloodSplatIsARedBurstFromThePool) {
    ParticleWorld particles;
    Engine engine({.seed = 1, .fixedFrameTime = 0.02f});
    engine.AddService(particles);
    content::RegisterEffectTemplates();
    ParticleSystem* fx =
        ParticlesManager::Instance()->SpawnParticle("BloodSplat", {0, 1, 0}, false);
    ASSERT_NE(fx, nullptr);
    engine.Frame();
    // Stops the test on an empty system, since the next line reads particle 0.
    ASSERT_GT(fx->particleCount(), 0);
    const Color c = fx->particles()[0].color;
    EXPECT_GT(c.r, 0.3f);
    EXPECT_LT(c.g, 0.1f);
    EXPECT_FALSE(fx->main.loop);
}

TEST(ContentTest, BloodSplatPoolKeepsSpawningAcrossSceneLoads) {
    ParticleWorld particles;
    Engine engine({.seed = 1, .fixedFrameTime = 0.02f});
    engine.AddService(particles);
    engine.scenes().Register(1, "Game", [] { CreateObject("Npc"); });
    content::RegisterEffectTemplates();
    ParticlesManager* m = ParticlesManager::Instance();
    ASSERT_NE(m, nullptr);
    // Taken before the first spawn, this count is both the length of one full round and the size
    // the pool must still have after it.
    const size_t poolSize = m->object().childCount();
    ASSERT_GT(poolSize, 0u);
    // The first load meets a whole pool; the second and third meet one that lost an effect at the
    // end of the previous pass.
    for (int load = 1; load <= 3; ++load) {
        engine.scenes().Load(1);
        engine.Frame();
        ASSERT_EQ(ParticlesManager::Instance(), m);
        // A full round of the pool: the instance the last load took away is made again.
        for (size_t i = 0; i < poolSize; ++i) {
            ParticleSystem* fx = m->SpawnParticle("BloodSplat", {0, 1, float(i)}, false);
            ASSERT_NE(fx, nullptr) << "after scene load " << load;
            EXPECT_TRUE(fx->isPlaying());
            EXPECT_EQ(&fx->transform().parent()->object(), &m->object());
        }
        EXPECT_EQ(m->object().childCount(), poolSize);
        engine.Frame();
        // The spear's way: play one more and hang it on a body of the game scene, which the
        // next load takes away with the effect.
        ParticleSystem* fx = m->SpawnParticle("BloodSplat", {0, 1, 0}, false);
        ASSERT_NE(fx, nullptr);
        // Leaves the manager one child short, so the next pass's count check holds only if the
        // pool replaces the lost effect.
        fx->transform().SetParent(&engine.Find("Npc")->transform());
        fx->transform().SetRotation(LookRotation(kRight));
    }
}

TEST(ContentTest, CameraRigFindsItsCameraShakeAndParallaxInTheCopy) {
    Tweener tweens;
    Engine engine({.fixedFrameTime = 0.02f});
    engine.AddService(tweens);
    // With two rigs alive, a reference still pointing into the other copy would fail the IsChildOf
    // checks below.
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
    EXPECT_TRUE(c->parallaxMovement->cameraTransform->IsChildOf(second.transform()));
    EXPECT_FALSE(c->parallaxMovement->cameraTransform->IsChildOf(first.transform()));
    // The rig built last holds the shared instance.
    EXPECT_EQ(CameraController::Instance.get(), c);
}

class CameraRigTest : public PointerFixture {
  protected:
    /// Returns the camera's world position relative to the rig's, units.
    Vec3 View() const {
        return controller->mainCam->transform().position() - rig.transform().position();
    }

    SceneObject& rig = content::BuildCameraRig();
    // Declared after rig because members initialise in declaration order and this one reads rig.
    CameraController* controller = rig.GetComponent<CameraController>();
};

TEST_F(CameraRigTest, ADragShiftsTheViewAndAShakeEndsOnTheShiftedView) {
    auto& drag = CreateObject("steer").AddComponent<InfinityControl>();
    drag.clampInArea = true;
    drag.movementPlane = InfinityControl::Plane::XZ;
    drag.minClampVector = {-1, -1};
    drag.maxClampVector = {1, 1};
    controller->SetParallaxMovement(&drag);
    engine.Frame();
    Drag({100, 100}, {4000, 0}, 10);  // to the area's right edge
    // The drag ends exactly on the clamp, so the expected shift is 1 * movementMultiplier.x, the
    // multiplier itself.
    ASSERT_EQ(drag.transform().position().x, 1);
    // The view eases towards its target, so it gets time to settle before being measured.
    engine.RunFrames(300);
    const float shift = controller->parallaxMovement->movementMultiplier.x;
    ASSERT_GT(shift, 0);
    const Vec3 shifted(shift, 0, 0);
    EXPECT_NEAR(glm::length(View() - shifted), 0, 1e-4) << "the drag shifts the view";

    controller->Shake();
    engine.Frame();
    // Measured from the shifted view, not from the rig, so the shake has to add to the parallax
    // offset instead of replacing it.
    const float jitter = glm::length(View() - shifted);
    EXPECT_GT(jitter, 0);
    EXPECT_LE(jitter, controller->shake->shakeAmount + 1e-4f);
    engine.RunFrames(30);  // half a second: the 0.2 s shake is over
    EXPECT_NEAR(glm::length(View() - shifted), 0, 1e-4) << "the shake ends on the shifted view";

    controller->DisableParralaxMovement();
    engine.RunFrames(300);
    // The drag object still stands at x = 1, so only the detaching can bring the offset back to
    // zero.
    EXPECT_NEAR(glm::length(View()), 0, 1e-4) << "detached, the view eases back";
}

}  // namespace
}  // namespace skewer
