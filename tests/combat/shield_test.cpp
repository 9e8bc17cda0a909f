// Shield: the strike on a big NPC, its slow motion, and the landing on the platform that
// replaces the body by a group coming to life one after another.
#include "combat/shield.h"

#include <gtest/gtest.h>

#include "combat/collision_broadcaster.h"
#include "combat_test_support.h"
#include "level_flow/game_manager.h"

namespace skewer::test {
namespace {

constexpr int kGroupSize = 4;

class ShieldTest : public CombatTest {
  protected:
    ShieldTest() {
        Game(kGroupSize);
        ground = Ground();
        rig = MakePlayer({{0, 0, 0}, {0, 0, 10}}, 0);
        engine.RunFrames(20);  // the shield stance has been taken
    }
    Shield& TheShield() { return *rig.shield->GetComponent<Shield>(); }
    static Transform& Hips(Npc& npc) { return *npc.ragdollActivator->ragdollRootTransform; }
    static CollisionBroadcaster* Broadcaster(Npc& npc) {
        return Hips(npc).object().GetComponent<CollisionBroadcaster>();
    }

    Ref<SceneObject> ground;
    PlayerRig rig;
};

TEST_F(ShieldTest, StrikeBlastsTheBodyAwayAndItsLandingBringsTheGroupToLife) {
    Npc& big = MakeNpc({0, 0, 1.2f}, true);
    big.detectionRadius = 9.5f;
    Npc& bystander = MakeNpc({6, 0, 6}, false);
    engine.Frame();
    const Vec3 start = Hips(big).position();

    TheShield().OnTriggerEnter(MainCollider(big));
    EXPECT_TRUE(big.ragdollActivator->isRagdoll);
    EXPECT_FALSE(big.enabled());
    EXPECT_EQ(big.skinnedMeshRenderer->materials()[1], deadFace);
    EXPECT_TRUE(TheShield().impactParticles->isPlaying());
    ASSERT_NE(Broadcaster(big), nullptr);

    // A contact with anything but the platform is not a landing.
    Collision other;
    other.object = &bystander.object();
    Broadcaster(big)->CollisionEnterEvent.Invoke(other);
    EXPECT_TRUE(Copies("EnemyGroup").empty());
    EXPECT_NE(Broadcaster(big), nullptr);

    // Slow motion: down within 0.1 s of real time, held 0.5 s, back up by 0.7 s.
    engine.RunFrames(30);  // 0.6 s
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.002f);
    engine.RunFrames(10);  // 0.8 s
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

    const int frames = RunUntil([&] { return !Copies("EnemyGroup").empty(); }, 1500);
    ASSERT_LT(frames, 1500) << "the body never landed";
    const double landed = Time::time();
    const Vec3 thrown = Hips(big).position() - start;
    EXPECT_GT(thrown.z, 0.3f) << "thrown the way the player faces";
    EXPECT_LT(std::abs(thrown.x), thrown.z);

    SceneObject& group = *Copies("EnemyGroup")[0];
    ASSERT_EQ(group.childCount(), static_cast<size_t>(kGroupSize));
    const Vec3 q = rig.model->position();
    const Vec3 toPlayer = glm::normalize(Vec3(q.x, 0, q.z) - group.transform().position());
    EXPECT_NEAR(group.transform().position().y, 0, 1e-3f) << "on the platform's top";
    EXPECT_GT(glm::dot(group.transform().forward(), toPlayer), 0.99f) << "facing the player";
    std::vector<double> woke(kGroupSize, -1);
    RunUntil(
        [&] {
            for (size_t i = 0; i < group.childCount(); ++i)
                if (woke[i] < 0 && group.child(i).activeSelf()) woke[i] = Time::time() - landed;
            return std::all_of(woke.begin(), woke.end(), [](double t) { return t >= 0; });
        },
        500);
    for (int i = 0; i < kGroupSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(woke[static_cast<size_t>(i)], 0.1 * i, 0.021) << "seconds of game time";
        EXPECT_EQ(group.child(static_cast<size_t>(i)).GetComponent<Npc>()->detectionRadius, 9.5f);
    }

    // Shrunk away and hidden 0.5 s after the landing; the group is made once only.
    RunUntil([&] { return Time::time() - landed > 0.6; }, 100);
    EXPECT_FALSE(big.object().activeSelf());
    EXPECT_EQ(Broadcaster(big), nullptr);
    engine.RunFrames(50);
    EXPECT_EQ(Copies("EnemyGroup").size(), 1u);
}

TEST_F(ShieldTest, OnlyABigNpcOnItsFeetIsStruckAndOnlyWhileTheShieldIsEnabled) {
    struct Case {
        const char* name;
        bool big;
        bool ragdollFirst;
        bool shieldDisabled;
        bool struck;
    };
    const Case cases[] = {
        {"big", true, false, false, true},
        {"ordinary", false, false, false, false},
        {"big already down", true, true, false, false},
        {"shield disabled", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(1);
        Npc& npc = MakeNpc({0, 0, 1.2f}, c.big);
        engine.Frame();
        if (c.ragdollFirst) npc.ragdollActivator->EnableRagdoll();
        const int switches = npc.ragdollActivator->ragdolledCount;
        TheShield().SetEnabled(!c.shieldDisabled);
        TheShield().OnTriggerEnter(MainCollider(npc));
        TheShield().OnTriggerEnter(MainCollider(npc));  // struck once at most
        EXPECT_EQ(npc.ragdollActivator->ragdolledCount, switches + (c.struck ? 1 : 0));
        EXPECT_EQ(Broadcaster(npc) != nullptr, c.struck);
        EXPECT_EQ(npc.enabled(), !c.struck);
        engine.RunFrames(3);
        EXPECT_EQ(Time::timeScale() < 1, c.struck) << "slow motion only on a strike";
        engine.RunFrames(40);
        DestroyImmediate(npc.object());
    }
    TheShield().SetEnabled(true);
}

// Lands `big`'s struck body on the ground through its broadcaster, as the physics report of a
// contact does, `contacts` times in the same step (a body across two platforms).
void Land(Npc& big, SceneObject& ground, int contacts) {
    CollisionBroadcaster* broadcaster =
        big.ragdollActivator->ragdollRootTransform->object().GetComponent<CollisionBroadcaster>();
    ASSERT_NE(broadcaster, nullptr) << "not struck";
    Collision landing;
    landing.object = &ground;
    for (int i = 0; i < contacts; ++i) broadcaster->CollisionEnterEvent.Invoke(landing);
}

// The shield's own landing handler, run twice in one step by two platform contacts, makes one
// group; the body's broadcaster is gone at the end of the frame.
TEST_F(ShieldTest, TwoPlatformContactsInOneStepMakeOneGroup) {
    Npc& big = MakeNpc({0, 0, 1.2f}, true);
    engine.Frame();
    TheShield().OnTriggerEnter(MainCollider(big));
    Land(big, *ground, 2);
    engine.RunFrames(5);
    EXPECT_EQ(Copies("EnemyGroup").size(), 1u);
    EXPECT_EQ(Broadcaster(big), nullptr);
}

// A level makes at most GameManager::kMaxEnemyGroups groups: the bodies that land past the bound
// shrink away alone.
TEST_F(ShieldTest, ALevelMakesNoMoreGroupsThanTheBound) {
    constexpr int kStruck = GameManager::kMaxEnemyGroups + 3;
    std::vector<Ref<Npc>> bigs;
    for (int i = 0; i < kStruck; ++i) bigs.emplace_back(MakeNpc({0, 0, 1.2f}, true));
    engine.Frame();
    for (const Ref<Npc>& big : bigs) {
        TheShield().OnTriggerEnter(MainCollider(*big));
        Land(*big, *ground, 1);
    }
    const auto shrunk = [&] {
        return std::none_of(bigs.begin(), bigs.end(),
                            [](const Ref<Npc>& b) { return b->object().activeSelf(); });
    };
    EXPECT_LT(RunUntil(shrunk, 500), 500) << "every body shrinks away, with a group or not";
    EXPECT_EQ(Copies("EnemyGroup").size(), static_cast<size_t>(GameManager::kMaxEnemyGroups));
}

TEST_F(ShieldTest, NoGroupWhenThePlayerIsDownBeforeTheBodyLands) {
    Npc& big = MakeNpc({0, 0, 1.2f}, true);
    engine.Frame();
    TheShield().OnTriggerEnter(MainCollider(big));
    rig.player->TurnIntoRagdoll();
    RunUntil([&] { return !big.object().activeSelf(); }, 1500);
    EXPECT_FALSE(big.object().activeSelf()) << "landed and shrank away";
    EXPECT_TRUE(Copies("EnemyGroup").empty());
}

// On ground raised or lowered, the group stands on the platform the body landed on, upright,
// whatever the heights of the body and the player (a group at height 0 would be buried in the
// raised ground or float over the lowered one).
class ShieldGroundTest : public CombatTest, public testing::WithParamInterface<float> {};

TEST_P(ShieldGroundTest, TheGroupStandsUprightOnThePlatformTheBodyLandedOn) {
    const float top = GetParam();
    Game(kGroupSize);
    {
        Engine::BuildScope build(engine);
        SceneObject& ground = CreateObject("Ground");
        ground.SetLayer(content::kPlatformLayer);
        ground.transform().SetPosition({0, top - 0.5f, 40});
        ground.AddComponent<BoxCollider>().SetSize({60, 1, 160});
    }
    PlayerRig rig = MakePlayer({{0, top, 0}, {0, top, 10}}, 0);
    engine.RunFrames(20);
    Npc& big = MakeNpc({0, top, 1.2f}, true);
    engine.Frame();
    rig.shield->GetComponent<Shield>()->OnTriggerEnter(MainCollider(big));
    RunUntil([&] { return !Copies("EnemyGroup").empty(); }, 1500);
    ASSERT_EQ(Copies("EnemyGroup").size(), 1u) << "the body never landed";
    const Transform& group = Copies("EnemyGroup")[0]->transform();
    EXPECT_NEAR(group.position().y, top, 1e-3f) << "on the platform's top";
    EXPECT_GT(glm::dot(group.up(), kUp), 0.9999f) << "upright";
}

INSTANTIATE_TEST_SUITE_P(RaisedAndLowered, ShieldGroundTest, testing::Values(3.0f, -2.0f));

}  // namespace
}  // namespace skewer::test
