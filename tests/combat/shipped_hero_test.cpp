// The hero as the game builds it (content::BuildHero), met by a big NPC: the shield stance's
// own trigger strikes it, with the impact effect, the slow motion and, on the landing, the group.
#include <gtest/gtest.h>

#include "combat/shield.h"
#include "combat_test_support.h"

namespace skewer::test {
namespace {

class ShippedHeroTest : public CombatTest {};

TEST_F(ShippedHeroTest, TheShieldStanceStrikesABigNpcThatRunsIntoIt) {
    Game(4);
    Ground();
    PlayerRig rig = ShippedPlayer({{0, 0, 0}, {0, 0, 10}}, 0);
    Npc& big = MakeNpc({0, 0, 5}, true);  // within its chase radius: it comes to the hero
    auto* shield = rig.shield->GetComponent<Shield>();
    ASSERT_NE(shield, nullptr);
    ASSERT_TRUE(shield->impactParticles);

    const int frames = RunUntil([&] { return big.ragdollActivator->isRagdoll; }, 300);
    ASSERT_LT(frames, 300) << "the big NPC never met the shield";
    EXPECT_FALSE(big.enabled());
    EXPECT_TRUE(shield->impactParticles->isPlaying());
    EXPECT_TRUE(PlayerController::Instance) << "the hero stays on his feet";
    engine.RunFrames(3);
    EXPECT_LT(Time::timeScale(), 1) << "slow motion";
    EXPECT_TRUE(results.empty()) << "the level goes on";

    const Vec3 toNpc = big.transform().position() - rig.model->position();
    const int flight = RunUntil([&] { return !Copies("EnemyGroup").empty(); }, 1500);
    ASSERT_LT(flight, 1500) << "the body never landed";
    EXPECT_GT(
        glm::dot(big.ragdollActivator->ragdollRootTransform->position() - rig.model->position(),
                 toNpc),
        0)
        << "knocked away from the hero";
    EXPECT_EQ(Copies("EnemyGroup")[0]->childCount(), 4u);
}

}  // namespace
}  // namespace skewer::test
