// The humanoid template with its ragdoll: animated at start, falling and resting as a ragdoll,
// thrown by explosions, blending back into a getting-up clip, and the switch-on rules.
#include <gtest/gtest.h>

#include "combat/collision_broadcaster.h"
#include "combat/ragdoll_activator.h"
#include "content/game_layers.h"
#include "content/humanoid.h"
#include "platform/anim/animator_system.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/tweener.h"

namespace skewer {
namespace {

using content::BuildHumanoid;
using content::HumanoidDesc;

// Runs the humanoid template in a real engine with physics, tweens and animators, in frames of
// 0.02 s above a flat platform. A character starts animated, with kinematic bones and one main
// body; switching the ragdoll on frees the bones and removes the main body, and switching it off
// goes back either at once or through a timed blend. Settings on the activator are made before the
// first frame, because its start-up reads them then, and calls that switch states come after it.
class HumanoidRagdollTest : public testing::Test {
  protected:
    HumanoidRagdollTest() {
        content::RegisterGameLayers();
        engine.AddService(physics);
        engine.AddService(tweens);
        engine.AddService(animators);
        SceneObject& ground = CreateObject("Ground");
        ground.SetLayer(content::kPlatformLayer);
        ground.transform().SetPosition({0, -0.5f, 0});
        // Centred at y = -0.5 and 1 thick, the platform has its top at y = 0, the height against
        // which lying bodies are measured.
        ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    }
    SceneObject& Character(HumanoidDesc desc = {}) {
        return BuildHumanoid(desc, content::CharacterMeshes::Get(assets));
    }
    RagdollActivator& Ragdoll(SceneObject& c) { return *c.GetComponent<RagdollActivator>(); }
    Transform& Hips(SceneObject& c) { return *Ragdoll(c).ragdollRootTransform; }

    PhysicsWorld physics;
    Tweener tweens;
    AnimatorSystem animators;
    RenderAssets assets;
    // Declared last and so destroyed first, while the services added to it and the assets its
    // objects were built from still exist.
    Engine engine{{.seed = 1, .fixedFrameTime = 0.02f}};
};

TEST_F(HumanoidRagdollTest, StartsAnimatedWithKinematicBonesAndTheirCollidersOff) {
    SceneObject& c = Character();
    engine.Frame();
    RagdollActivator& r = Ragdoll(c);
    ASSERT_EQ(r.rbList.size(), 12u);
    for (const auto& body : r.rbList) {
        EXPECT_TRUE(body->isKinematic());
        EXPECT_EQ(body->interpolation(), RigidbodyInterpolation::None);
        EXPECT_FALSE(body->object().GetComponent<Collider>()->enabled());
    }
    EXPECT_TRUE(r.playerMainCollider->enabled());
    EXPECT_TRUE(r.animatorToDisable->enabled());
    EXPECT_FALSE(r.isRagdoll);
    EXPECT_EQ(r.ragdolledCount, 0);
}

TEST_F(HumanoidRagdollTest, RagdollFallsOntoThePlatformAndComesToRest) {
    SceneObject& c = Character();
    c.transform().SetPosition({0, 1.5f, 0});
    engine.Frame();
    Ragdoll(c).EnableRagdoll();
    EXPECT_EQ(Hips(c).object().layer(), content::kRagdollLayer);
    EXPECT_NE(c.layer(), content::kRagdollLayer) << "the root object keeps its layer";
    engine.RunFrames(250);  // 5 s
    const float y = Hips(c).position().y;
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, 0.5f) << "lying on the ground";
    const Vec3 before = Hips(c).position();
    engine.RunFrames(25);
    EXPECT_LT(glm::distance(before, Hips(c).position()), 0.02f) << "at rest";
}

TEST_F(HumanoidRagdollTest, ExplosionThrowsTheRagdollAwayAndNothingWhileAnimated) {
    SceneObject& c = Character();
    engine.Frame();
    const Vec3 start = Hips(c).position();
    // The centre lies one unit behind the hips along z, so the push points to +z. The same call is
    // made in both states, which leaves the ragdoll switch as the only difference.
    Ragdoll(c).AddExplosionForce(start + Vec3(0, 0, -1), 50000, 5);
    engine.RunFrames(10);
    EXPECT_LT(glm::distance(Hips(c).position(), start), 1e-4f) << "kinematic bones do not move";

    Ragdoll(c).EnableRagdoll();
    Ragdoll(c).AddExplosionForce(start + Vec3(0, 0, -1), 50000, 5);
    engine.RunFrames(10);
    EXPECT_GT(Hips(c).position().z, start.z + 0.5f);
}

TEST_F(HumanoidRagdollTest, SwitchCountRulesAndTheMainBody) {
    SceneObject& c = Character();
    engine.Frame();
    RagdollActivator& r = Ragdoll(c);
    r.EnableRagdoll();
    engine.Frame();  // the main body is destroyed at the end of the frame
    EXPECT_EQ(c.GetComponent<Rigidbody>(), nullptr);
    // With false the character is animated again before the call returns; with true a timed blend
    // starts, and isRagdoll stays set until it ends.
    r.DisableRagdoll(false);
    EXPECT_FALSE(r.isRagdoll);
    auto* main = c.GetComponent<Rigidbody>();
    ASSERT_NE(main, nullptr) << "a fresh main body comes back";
    EXPECT_TRUE(HasAll(main->constraints(), RigidbodyConstraints::FreezePositionZ |
                                                RigidbodyConstraints::FreezeRotationX));
    EXPECT_FALSE(HasAll(main->constraints(), RigidbodyConstraints::FreezePositionX));
    r.EnableRagdoll();
    EXPECT_EQ(r.ragdolledCount, 2);
    // The count rises with each switch-on. At 2 both ways back are refused, the immediate one and
    // the blended one, and the bones stay dynamic.
    r.DisableRagdoll(false);
    r.DisableRagdoll(true);
    EXPECT_TRUE(r.isRagdoll) << "switched on twice: a ragdoll for good";
    EXPECT_FALSE(r.rbList[0]->isKinematic());
}

TEST_F(HumanoidRagdollTest, BroadcasterOnTheFallingHipsReportsThePlatformOnceItsListenerLeaves) {
    // The way the shield watches a knocked-away body: a broadcaster added at run time to the
    // root bone, a listener that empties the list and destroys the broadcaster on landing.
    SceneObject& c = Character();
    c.transform().SetPosition({0, 2, 0});
    engine.Frame();
    Ragdoll(c).EnableRagdoll();
    auto& broadcaster = Hips(c).object().AddComponent<CollisionBroadcaster>();
    int landings = 0;
    broadcaster.CollisionEnterEvent.Add([&](const Collision& hit) {
        // The falling hips may touch other things first, so only contact with the platform counts
        // as a landing.
        if (hit.object->layer() != content::kPlatformLayer) return;
        ++landings;
        // The list is emptied from inside one of its own listeners, and the broadcaster is
        // destroyed from its own event. Both have to work in the middle of a call, and later
        // contacts must no longer be counted.
        broadcaster.CollisionEnterEvent.Clear();
        Destroy(broadcaster);
    });
    // These 3 s leave time for the fall and for further contacts while the body settles, so a
    // listener that stayed on would push the count above 1.
    engine.RunFrames(150);
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(Hips(c).object().GetComponent<CollisionBroadcaster>(), nullptr);
}

TEST_F(HumanoidRagdollTest, StartingAsARagdollCountsAsTheFirstSwitch) {
    SceneObject& c = Character();
    // Set before the first frame, since the choice between animated and ragdoll is made at start.
    Ragdoll(c).disableOnStart = false;
    engine.Frame();
    EXPECT_TRUE(Ragdoll(c).isRagdoll);
    EXPECT_EQ(Ragdoll(c).ragdolledCount, 1);
}

TEST_F(HumanoidRagdollTest, BlendBackStartsFromTheRagdollPoseAndEndsAfterTransitionTime) {
    SceneObject& c = Character();
    c.transform().SetPosition({0, 0.5f, 0});
    engine.Frame();
    RagdollActivator& r = Ragdoll(c);
    r.EnableRagdoll();
    engine.RunFrames(150);
    const Vec3 lying = Hips(c).position();
    const Quat lyingRot = Hips(c).localRotation();
    r.DisableRagdoll(true);
    EXPECT_TRUE(r.isTransitioning);
    EXPECT_TRUE(r.isRagdoll);
    EXPECT_NEAR(c.transform().position().x, lying.x, 1e-4) << "the root catches up horizontally";
    engine.Frame();  // first blend frame: t = 0 shows the ragdoll pose
    EXPECT_LT(glm::distance(Hips(c).position(), lying), 1e-3f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(Hips(c).localRotation(), lyingRot)), 1, 1e-4);
    // 2 s at 0.02 s a frame: the accumulated time passes 2 s strictly after 101 blend frames.
    engine.RunFrames(99);
    // This is after 100 blend frames, when the accumulated time has not yet gone past 2 s. The two
    // frames that follow reach 102, one more than the blend needs.
    EXPECT_TRUE(r.isTransitioning);
    engine.RunFrames(2);
    EXPECT_FALSE(r.isTransitioning);
    EXPECT_FALSE(r.isRagdoll);
    EXPECT_TRUE(r.animatorToDisable->enabled());
    engine.RunFrames(2);  // the clip was scrubbed to its end: the animator plays on from there
    EXPECT_EQ(r.animatorToDisable->GetCurrentStateName(), "Idle");
}

TEST_F(HumanoidRagdollTest, GettingUpClipFollowsTheWayTheBodyFaces) {
    struct Case {
        const char* name;
        Vec3 characterTurn;  // degrees, Euler, of the character's root
        Vec3 hipsTurn;       // degrees, Euler, world rotation of the lying hips
        const char* clip;
    };
    // The clip depends on whether the hips' forward axis points up or down. A pitch of -90 turns
    // +z straight up and 90 turns it straight down; -70 still leaves it upward (about 0.94) and
    // 110 downward (about -0.94). The turn about the vertical axis does not change that height, so
    // the character's heading must not affect the choice.
    const Case cases[] = {
        {"on its back", {0, 0, 0}, {-90, 0, 0}, "GetUpFaceUp"},
        {"on its front", {0, 0, 0}, {90, 0, 0}, "GetUpFaceDown"},
        {"on its back, half rolled", {0, 180, 0}, {-70, 180, 0}, "GetUpFaceUp"},
        {"on its front, turned aside", {0, 90, 0}, {110, 90, 0}, "GetUpFaceDown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& character = Character();
        character.transform().SetRotation(EulerDegrees(c.characterTurn));
        engine.Frame();
        RagdollActivator& r = Ragdoll(character);
        r.EnableRagdoll();
        engine.Frame();
        // The pose is set by hand, so the case does not depend on how a fall happens to end, and
        // the blend starts before physics can move the hips again.
        Hips(character).SetRotation(EulerDegrees(c.hipsTurn));
        r.DisableRagdoll(true);
        EXPECT_EQ(r.animatorToDisable->GetCurrentStateName(), c.clip);
        // Ten frames are 0.2 s of a 2 s blend, so it must still be running.
        engine.RunFrames(10);  // the blend goes on playing that clip
        EXPECT_TRUE(r.isTransitioning);
        EXPECT_EQ(r.animatorToDisable->GetCurrentStateName(), c.clip);
        // The next character is built at the same spot, so this one has to be gone before then.
        engine.DestroyImmediate(character);
    }
}

TEST_F(HumanoidRagdollTest, ContactWithTheConfiguredLayerSwitchesTheRagdollOnOnce) {
    float x = 0;
    for (bool onCollision : {false, true}) {
        SCOPED_TRACE(onCollision ? "switching on contact" : "not switching on contact");
        SceneObject& c = Character();
        RagdollActivator& r = Ragdoll(c);
        r.enableRagdollOnCollision = onCollision;
        r.layernum = content::kPlatformLayer;
        // The first character is still there when the second is built, so they stand apart, at x =
        // 3 and x = 6.
        c.transform().SetPosition({x += 3, 0.3f, 0});
        // The main body is kinematic until now and would hang in the air without ever touching the
        // platform.
        c.GetComponent<Rigidbody>()->SetKinematic(false);  // the main body drops onto the ground
        engine.RunFrames(30);
        EXPECT_EQ(r.isRagdoll, onCollision);
        // Exactly one switch: contacts in the remaining frames must not raise the count, which at
        // 2 would make the ragdoll permanent.
        EXPECT_EQ(r.ragdolledCount, onCollision ? 1 : 0);
    }
}

}  // namespace
}  // namespace skewer
