// The every-frame work of the combat components allocates nothing: NPCs chasing and standing
// idle, the player steering with the finger held, and the stance changes of pressing and
// lifting the finger.
#include <gtest/gtest.h>

#include "bench/alloc_counter.h"
#include "tests/combat/combat_test_support.h"

namespace skewer::test {
namespace {

TEST_F(CombatTest, ChaseAndSteeringAllocateNothingPerFrame) {
    PlayerRig rig = ShippedPlayer({{0, 0, 0}, {0, 0, 10}}, 0);
    Npc& chasing = MakeNpc({0, 0, 6.5f}, false);  // still short of the spear when measured
    Npc& idle = MakeNpc({0, 0, 30}, true);
    pointer->Press({100, 100});
    for (int i = 0; i < 25; ++i) {  // past every stance tween, with the finger moving
        pointer->MoveTo({100.0f + 10.0f * static_cast<float>(i), 100});
        engine.Frame();
    }
    ASSERT_NE(rig.drag->mouseDeltaPos.x, 0);
    ASSERT_EQ(chasing.anim->GetFloat(Npc::kSpeedParameter), 1);
    ASSERT_FALSE(chasing.IsCaptured());

    const float x = rig.model->localPosition().x;
    const uint64_t before = bench::AllocCount();
    for (int i = 0; i < 60; ++i) {
        chasing.OnUpdate();
        idle.OnUpdate();
        rig.player->OnUpdate();
    }
    EXPECT_EQ(bench::AllocCount() - before, 0u);
    EXPECT_GT(rig.model->localPosition().x, x) << "the player did steer";
    EXPECT_EQ(idle.anim->GetFloat(Npc::kSpeedParameter), 0);
}

// Each stance change turns the spear and the shield with a move and a rotation tween each;
// once the tween service has room for them, making them allocates nothing.
TEST_F(CombatTest, StanceChangesAllocateNothingOnceTheTweensHaveRoom) {
    PlayerRig rig = ShippedPlayer({{0, 0, 0}, {0, 0, 10}}, 0);
    engine.Frame();  // the player starts (and takes the shield stance)
    auto changeStances = [&] {
        for (int i = 0; i < 10; ++i) {
            rig.player->EquipSpear();
            rig.player->EquipShield();
        }
    };
    changeStances();
    for (int i = 0; i < 25; ++i) engine.Frame();  // every stance tween has ended
    const size_t running = tweens.count();

    const uint64_t before = bench::AllocCount();
    changeStances();
    EXPECT_EQ(bench::AllocCount() - before, 0u);
    EXPECT_GT(tweens.count(), running) << "the stance changes did start tweens";
}

}  // namespace
}  // namespace skewer::test
