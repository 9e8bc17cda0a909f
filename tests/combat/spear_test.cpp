// Spear: skewering ordinary NPCs onto their places, the move of the hip, the rules of who is
// taken, and the big NPC that knocks the player over and breaks the spear.
#include "combat/spear.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "combat/particles_manager.h"
#include "combat_test_support.h"
#include "platform/physics/fixed_joint.h"

namespace skewer::test {
namespace {

// Feeds colliders straight into the spear's trigger handler and then runs frames, so the test and
// not physics decides who touches the spear and when. An NPC that qualifies is in the spear's list
// before the handler returns. The capture event comes later, once the hip has reached its place
// and is jointed there. Each test therefore runs at least one frame before the first touch, and
// checks made right after a touch differ from those made after more frames.
class SpearTest : public CombatTest {
  protected:
    static Rigidbody& Hip(Npc& npc) {
        return *npc.ragdollActivator->ragdollRootTransform->object().GetComponent<Rigidbody>();
    }
    static bool Taken(const Spear& spear, Npc& npc) {
        const auto& bodies = spear.CollectedBodies();
        return std::find(bodies.begin(), bodies.end(), npc.ragdollActivator) != bodies.end();
    }
};

TEST_F(SpearTest, BodiesSitAtTheirPlacesAlongTheSpearOnceFixed) {
    Game();
    Spear& spear = BuildSpearAt(nullptr);
    spear.transform().SetPositionAndRotation({0, 1, 0}, EulerDegrees({0, -90, 0}));  // axis +z
    Npc* npcs[] = {&MakeNpc({0, 0, 3}, false), &MakeNpc({0.5f, 0, 4}, false),
                   &MakeNpc({-0.5f, 0, 5}, false)};
    engine.Frame();

    // The hip's state, copied inside the capture event. Once fixed, the hip is a dynamic body on a
    // joint, so reading it some frames later would mix physics motion into the result.
    struct Fixed {
        Npc* npc;
        Vec3 hipAlongStart;
        bool jointed;
        bool kinematic;
    };
    std::vector<Fixed> fixed;
    spear.OnNpcCaptured.Add([&](Npc& npc) {
        Rigidbody& hip = Hip(npc);
        const auto* joint = hip.object().GetComponent<FixedJoint>();
        fixed.push_back({&npc,
                         spear.startTransform->InverseTransformPoint(hip.transform().position()),
                         joint && joint->connectedBody == spear.object().GetComponent<Rigidbody>(),
                         hip.isKinematic()});
    });
    // Read before the hits, because the blood is looked for where the hip was when struck, and the
    // hip then leaves for its place.
    const Vec3 firstHip = Hip(*npcs[0]).transform().position();
    for (Npc* npc : npcs) spear.OnTriggerEnter(MainCollider(*npc));

    // Taken at once, in the order hit; reported only when fixed.
    ASSERT_EQ(spear.CollectedBodies().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spear.CollectedBodies()[i], npcs[i]->ragdollActivator);
        EXPECT_TRUE(npcs[i]->IsCaptured());
        EXPECT_FALSE(npcs[i]->enabled());
        EXPECT_TRUE(npcs[i]->ragdollActivator->isRagdoll);
        EXPECT_EQ(npcs[i]->skinnedMeshRenderer->materials()[1], deadFace);
        EXPECT_TRUE(Hip(*npcs[i]).isKinematic()) << "carried by code while it moves";
    }
    EXPECT_TRUE(fixed.empty());
    // Blood at the first body's hip, turned along the start's up axis.
    const ParticleSystem* blood = nullptr;
    // Effects of the other hits may be playing too, so the search picks the one lying at the first
    // hip's old position.
    for (size_t i = 0; i < ParticlesManager::Instance()->object().childCount(); ++i) {
        const auto* ps =
            ParticlesManager::Instance()->object().child(i).GetComponent<ParticleSystem>();
        if (ps->isPlaying() && glm::distance(ps->transform().position(), firstHip) < 1e-4f)
            blood = ps;
    }
    ASSERT_NE(blood, nullptr);
    EXPECT_NEAR(glm::dot(blood->transform().forward(), spear.startTransform->up()), 1, 1e-4f);

    // The farthest hip has roughly 5 units to go at 10 units a second, about 25 frames of 0.02 s,
    // so the 200 only bounds a run that never finishes.
    RunUntil([&] { return fixed.size() == 3; }, 200);
    ASSERT_EQ(fixed.size(), 3u);
    for (const Fixed& f : fixed) {
        const auto& bodies = spear.CollectedBodies();
        // The place number is the body's index in the spear's list, looked up here so that the
        // check does not depend on the order in which the captures finish.
        const auto k =
            std::find(bodies.begin(), bodies.end(), f.npc->ragdollActivator) - bodies.begin();
        SCOPED_TRACE(k);
        // Places start 0.4 along the start's x axis and follow 0.1 apart in list order: 0.4, 0.5
        // and 0.6 for these three bodies.
        const Vec3 expected{0.4f + 0.1f * static_cast<float>(k), 0, 0};
        EXPECT_LT(glm::distance(f.hipAlongStart, expected), 1e-4f);
        EXPECT_TRUE(f.jointed);
        EXPECT_FALSE(f.kinematic);
    }
}

TEST_F(SpearTest, TheHipMovesAtMoveToSpeedInGameTime) {
    struct Case {
        float distance;  // from the hip to its place, units (moveToSpeed 10)
        float timeScale;
        int frames;  // of kFrame real seconds until the body is fixed
    };
    // At 10 units a second, 2 units take 0.2 s of game time: 10 frames of 0.02 s, or 100 when each
    // frame advances the game by only 0.002 s. With no distance to go, the body is fixed almost at
    // once.
    const Case cases[] = {{2, 1, 10}, {2, 0.1f, 100}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " units at time scale " << c.timeScale);
        // The clock is global and the previous case may have left it slowed, so each scene is
        // built at normal speed.
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(0.02f);
        Game();
        Spear& spear = BuildSpearAt(nullptr);
        Npc& npc = MakeNpc({0, 0, 0}, false);
        engine.Frame();
        // Place 0 lies startOffset (0.4) along the spear's x axis.
        spear.transform().SetPosition(Hip(npc).position() + Vec3(c.distance - 0.4f, 0, 0));
        Time::SetTimeScale(c.timeScale);
        // The fixed step shrinks with the time scale, so a frame keeps the same number of physics
        // steps.
        Time::SetFixedDeltaTime(0.02f * c.timeScale);
        int captured = 0;
        spear.OnNpcCaptured.Add([&](Npc&) { ++captured; });
        spear.OnTriggerEnter(MainCollider(npc));
        const int frames = RunUntil([&] { return captured > 0; }, 300);
        EXPECT_GE(frames, c.frames - 1);
        EXPECT_LE(frames, c.frames + 1);
        EXPECT_EQ(captured, 1);
        EXPECT_FALSE(Hip(npc).isKinematic());
        // Removed at once and not at the end of a frame, so the next case does not meet this one's
        // spear, NPC or GameManager instance.
        DestroyImmediate(spear.object());
        DestroyImmediate(npc.object());
        DestroyImmediate(GameManager::Instance->object());
    }
}

TEST_F(SpearTest, WhoIsTakenAndWhoIsLeftAlone) {
    struct Case {
        const char* name;
        bool big;
        bool ragdollFirst;  // knocked down elsewhere before it touches the spear
        bool twice;         // enters the trigger volume a second time
        bool playersOwn;    // its ragdoll is the one the spear ignores
        bool throughABone;  // reported through a bone's collider below its root
        bool taken;
    };
    const Case cases[] = {
        {"ordinary", false, false, false, false, false, true},
        {"ordinary already a ragdoll", false, true, false, false, false, true},
        {"ordinary through a bone", false, false, false, false, true, true},
        {"ordinary entering again", false, false, true, false, false, true},
        {"the player's own ragdoll", false, false, false, true, false, false},
        {"big already struck down", true, true, false, false, false, false},
    };
    Game();
    PlayerRig rig = MakePlayer({{0, 0, 0}, {0, 0, 10}}, 0);
    Spear& spear = *rig.spear;
    engine.Frame();
    // The cases share one spear whose list keeps growing, so the count carries over: 1, 2, 3, 4,
    // and still 4 after the two that are left alone.
    size_t expectedBodies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Npc& npc = MakeNpc({20, 0, 20}, c.big);
        engine.Frame();
        if (c.ragdollFirst) npc.ragdollActivator->EnableRagdoll();
        // The spear skips whichever activator this field names, so naming the NPC's makes it count
        // as the player's own; the end of the loop puts the real one back.
        if (c.playersOwn) spear.toBeIgnoreRagdollActivator = npc.ragdollActivator;
        // The hip's collider sits on a bone below the NPC's object, so here the spear has to find
        // the NPC from one of its children.
        Collider& touching =
            c.throughABone
                ? *npc.ragdollActivator->ragdollRootTransform->object().GetComponent<Collider>()
                : MainCollider(npc);
        spear.OnTriggerEnter(touching);
        if (c.twice) spear.OnTriggerEnter(touching);
        if (c.taken) ++expectedBodies;
        EXPECT_EQ(Taken(spear, npc), c.taken);
        EXPECT_EQ(npc.IsCaptured(), c.taken);
        EXPECT_EQ(spear.CollectedBodies().size(), expectedBodies);
        EXPECT_TRUE(PlayerController::Instance) << "nobody here knocks the player over";
        spear.toBeIgnoreRagdollActivator = rig.player->ragdollActivator;
    }
    spear.OnTriggerEnter(*Ground().GetComponent<Collider>());  // no NPC at all
    EXPECT_EQ(spear.CollectedBodies().size(), expectedBodies);
    EXPECT_TRUE(results.empty());
}

// The first big NPC ends the run, and the second arrives when the player is already down. Checks
// before the last run of frames cover what the handler does within its call; those after it show
// that the loosened parts really fall.
TEST_F(SpearTest, ABigNpcOnItsFeetKnocksThePlayerOverAndBreaksTheSpear) {
    Game();
    Ground();
    PlayerRig rig = MakePlayer({{0, 0, 0}, {0, 0, 10}}, 3);
    Npc& big = MakeNpc({0, 0, 30}, true);
    Npc& second = MakeNpc({3, 0, 30}, true);
    engine.RunFrames(20);  // the shield stance has been taken
    Spear& spear = *rig.spear;
    SceneObject& head = *spear.spearHeadModel;
    const float headHeight = head.transform().position().y;

    spear.OnTriggerEnter(MainCollider(big));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(PlayerController::Instance);
    EXPECT_TRUE(rig.player->ragdollActivator->isRagdoll);
    EXPECT_FALSE(rig.player->enabled());
    EXPECT_FALSE(rig.walker->enabled());
    EXPECT_TRUE(spear.CollectedBodies().empty());
    EXPECT_FALSE(big.ragdollActivator->isRagdoll) << "the big NPC stays on its feet";
    // The spear breaks into loose parts.
    EXPECT_TRUE(spear.isBroken());
    EXPECT_EQ(head.parent(), nullptr);
    EXPECT_NE(head.GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(head.GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(head.GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(spear.object().GetComponent<Rigidbody>()->isKinematic());
    const auto* rodBox = spear.spearRodModel->GetComponent<BoxCollider>();
    ASSERT_NE(rodBox, nullptr);
    EXPECT_EQ(rodBox->size(), Vec3(1)) << "fitted to the rod's unit mesh, scaled with it";
    // The shield falls away as a solid, loose object and strikes nothing any more.
    SceneObject& shield = *rig.shield;
    EXPECT_EQ(shield.parent(), nullptr);
    EXPECT_FALSE(shield.GetComponent<Collider>()->isTrigger());
    EXPECT_FALSE(shield.GetComponent<Shield>()->enabled());
    // Called directly, the handler runs even though the component is disabled, so the shield
    // itself has to ignore the hit.
    shield.GetComponent<Shield>()->OnTriggerEnter(MainCollider(second));
    EXPECT_FALSE(second.ragdollActivator->isRagdoll);

    // With the player down, a second big NPC on the spear changes nothing.
    spear.OnTriggerEnter(MainCollider(second));
    EXPECT_EQ(results, std::vector<bool>{false});
    const float shieldHeight = shield.transform().position().y;
    engine.RunFrames(30);
    EXPECT_LT(head.transform().position().y, headHeight - 0.3f) << "the head falls";
    EXPECT_LT(shield.transform().position().y, shieldHeight - 0.3f) << "the shield falls";
    EXPECT_EQ(results, std::vector<bool>{false});
}

}  // namespace
}  // namespace skewer::test
