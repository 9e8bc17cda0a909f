// Npc: the chase on the ground plane, its radius and speed, the dead face and capture.
#include "combat/npc.h"

#include <gtest/gtest.h>

#include "combat_test_support.h"

namespace skewer::test {
namespace {

class NpcTest : public CombatTest {
  protected:
    /// Makes a bare player whose model stands at `modelPosition`.
    PlayerController& StandingPlayer(Vec3 modelPosition) {
        Engine::BuildScope build(engine);
        SceneObject& root = CreateObject("Player");
        auto& player = root.AddComponent<PlayerController>();
        SceneObject& model = CreateObject("Model", &root);
        // Only the model is moved while the root stays at the origin, so a chase aimed at the root
        // instead of modelTransform would fail the direction checks.
        model.transform().SetPosition(modelPosition);
        player.modelTransform = model.transform();
        return player;
    }
    // Reads the animator parameter, not the body's motion: it is 1 while the NPC chases, even when
    // it has nowhere to go, and 0 while it stands.
    static float Speed(Npc& npc) { return npc.anim->GetFloat(Npc::kSpeedParameter); }
};

TEST_F(NpcTest, ChasesOnTheGroundPlaneWithinTheRadiusOnly) {
    struct Case {
        const char* name;
        Vec3 npc;
        Vec3 model;
        bool chases;
    };
    // The radius is exclusive: 6.99 chases and exactly 7 does not. The last two cases put the
    // player at another height. For the higher one the flat offset is (-4, 0, -3), so the NPC must
    // run along (-0.8, 0, -0.6) and keep its own y.
    const Case cases[] = {
        {"just inside", {0, 0, 6.99f}, {0, 0, 0}, true},
        {"on the radius", {0, 0, 7}, {0, 0, 0}, false},
        {"player higher up", {4, 0, 3}, {0, 3, 0}, true},
        {"player lower down", {0, 2, 5}, {0, -1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandingPlayer(c.model);
        Npc& npc = MakeNpc(c.npc, false);
        engine.RunFrames(2);  // the first request is applied by the second frame's step
        const Vec3 before = npc.transform().position();
        engine.Frame();
        const Vec3 after = npc.transform().position();
        if (!c.chases) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(Speed(npc), 0);
        } else {
            Vec3 flat = c.model - before;
            flat.y = 0;
            const Vec3 dir = glm::normalize(flat);
            // The chase speed is 4 units per second, so one frame of 0.02 s covers 0.08.
            EXPECT_NEAR(glm::distance(after, before), 4 * kFrame, 1e-4f);
            EXPECT_NEAR(glm::dot(glm::normalize(after - before), dir), 1, 1e-4f);
            EXPECT_EQ(after.y, before.y) << "no climbing towards the player";
            const Vec3 facing = npc.transform().forward();
            EXPECT_NEAR(facing.y, 0, 1e-5f) << "no tilt";
            EXPECT_NEAR(glm::dot(facing, dir), 1, 1e-4f);
            EXPECT_EQ(Speed(npc), 1);
        }
        // Both go at once, so the next case starts with its own player as the Instance and no NPC
        // left from this one.
        DestroyImmediate(PlayerController::Instance->object());
        DestroyImmediate(npc.object());
    }
}

TEST_F(NpcTest, SlowMotionSlowsTheChaseAndAPlayerRightAboveLeavesTheFacing) {
    StandingPlayer({0, 3, 0});
    Npc& above = MakeNpc({0, 0, 0}, false);
    Npc& ahead = MakeNpc({0, 0, 5}, false);
    const Quat facing = above.transform().rotation();
    // The fixed step shrinks with the time scale: a frame advances game time by 0.1 * 0.02 = 0.002
    // s, which is again exactly one physics step. The chase then covers 0.008 units a frame
    // instead of 0.08. With the step left at 0.02 s, most frames would run no physics and the NPC
    // would not move in them.
    Time::SetTimeScale(0.1f);
    Time::SetFixedDeltaTime(0.1f * 0.02f);
    engine.RunFrames(2);
    const Vec3 before = ahead.transform().position();
    engine.Frame();
    EXPECT_NEAR(glm::distance(ahead.transform().position(), before), 0.1f * 4 * kFrame, 1e-5f);
    // The player is straight overhead, so the flat offset is zero and gives no direction to turn
    // to or run in.
    EXPECT_EQ(above.transform().position(), Vec3(0));
    EXPECT_EQ(above.transform().rotation(), facing);
    EXPECT_EQ(Speed(above), 1) << "still chasing, with nowhere to run";
}

TEST_F(NpcTest, StandsStillOnTheFrameAfterThePlayerIsKnockedOver) {
    PlayerController& player = StandingPlayer({0, 0, 0});
    Npc& npc = MakeNpc({0, 0, 3}, false);
    engine.RunFrames(3);
    ASSERT_EQ(Speed(npc), 1);
    player.TurnIntoRagdoll();
    // The Instance is cleared inside TurnIntoRagdoll itself, before another frame runs, which is
    // why the NPC can stop on the very next one.
    EXPECT_FALSE(PlayerController::Instance);
    engine.Frame();
    EXPECT_EQ(Speed(npc), 0);
    // Taken after the frame that stops the NPC, so a last bit of movement within that frame is
    // allowed; from here on the position must not change at all.
    const Vec3 stopped = npc.transform().position();
    engine.RunFrames(3);
    EXPECT_EQ(npc.transform().position(), stopped);
}

TEST_F(NpcTest, CaptureDisablesFirstAndInvokesEveryTime) {
    Npc& npc = MakeNpc({0, 0, 0}, false);
    std::vector<bool> enabledWhenCalled;
    // The flag is read inside the callback, so false in the first entry proves that the NPC is
    // disabled before the event is raised. Two entries show that a second Capture raises it again.
    npc.OnCaptured.Add([&] { enabledWhenCalled.push_back(npc.enabled()); });
    EXPECT_FALSE(npc.IsCaptured());
    npc.Capture();
    npc.Capture();
    EXPECT_TRUE(npc.IsCaptured());
    EXPECT_EQ(enabledWhenCalled, (std::vector<bool>{false, false}));
}

TEST_F(NpcTest, DeadFaceReplacesOnlyTheFaceSlot) {
    Npc& npc = MakeNpc({0, 0, 0}, false);
    npc.DeadFace();
    // The body material is in slot 0 and the face in slot 1, as BuildHumanoid lays them out.
    const auto slots = npc.skinnedMeshRenderer->materials();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0], skin);
    EXPECT_EQ(slots[1], deadFace);
}

// Both bodies are moved by code, so nothing but the chase keeps them apart: an NPC comes no
// nearer the hero than the keep-away distance, sliding aside along his flank when it meets him
// head on; one he has passed gives up and stands.
TEST_F(NpcTest, KeepsAwayFromTheHeroAndGivesUpOnceHeHasPassedIt) {
    PlayerController& player = StandingPlayer({0, 0, 0});  // facing +z
    Npc& ahead = MakeNpc({0, 0, 3}, false);
    Npc& behind = MakeNpc({0.3f, 0, -1}, false);
    // The minimum is kept over all 120 frames (2.4 s), so an NPC that cuts through the hero and
    // comes out again is caught too. It starts far above any real distance.
    float nearest = 1e9f;
    for (int i = 0; i < 120; ++i) {
        engine.Frame();
        Vec3 d = ahead.transform().position() - player.modelTransform->position();
        d.y = 0;
        nearest = std::min(nearest, glm::length(d));
    }
    EXPECT_GT(nearest, Npc::kKeepAway - 1e-3f);
    const Vec3 at = ahead.transform().position();
    // The hero never leaves the origin, so the NPC's own x and z give its distance from him.
    EXPECT_NEAR(std::hypot(at.x, at.z), Npc::kKeepAway, 1e-3f) << "beside the hero, at the limit";
    // It started at x = 0, so this much sideways offset can only come from sliding round him.
    EXPECT_GT(std::abs(at.x), 0.3f) << "slid aside, not stopped dead ahead";
    EXPECT_FALSE(ahead.GaveUp());

    EXPECT_TRUE(behind.GaveUp());
    EXPECT_EQ(Speed(behind), 0);
    EXPECT_NEAR(behind.transform().position().z, -1, 1e-4f) << "stands where it was passed";
}

}  // namespace
}  // namespace skewer::test
