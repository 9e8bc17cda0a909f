// The every-frame work of the combat components allocates nothing: NPCs chasing and standing
// idle, the player steering with the finger held, the stance changes of pressing and lifting
// the finger, and the run's readouts on the screen.
#include <gtest/gtest.h>

#include "bench/alloc_counter.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/combat/combat_test_support.h"
#include "ui/body_counter.h"
#include "ui/button_animator.h"
#include "ui/pause_flow.h"
#include "ui/run_progress.h"
#include "ui/shield_hint.h"

namespace skewer::test {
namespace {

TEST_F(CombatTest, ChaseAndSteeringAllocateNothingPerFrame) {
    PlayerRig rig = ShippedPlayer({{0, 0, 0}, {0, 0, 10}}, 0);
    Npc& chasing = MakeNpc({0, 0, 6.5f}, false);  // still short of the spear when measured
    Npc& idle = MakeNpc({0, 0, 30}, true);
    pointer->Press({100, 100});
    for (int i = 0; i < 25; ++i) {  // past every stance tween, with the finger moving
        pointer->MoveTo({100.0f + 1.0f * static_cast<float>(i), 100});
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

// The run's readouts (the progress bar, the body counter, the "LET GO!" callout), the pause and
// a pulsing button read the game every frame; a steady frame allocates nothing in them.
TEST_F(CombatTest, TheRunsReadoutsAllocateNothingPerSteadyFrame) {
    PlayerRig rig = MakePlayer({{0, 0, 0}, {0, 0, 50}}, 4);
    MakeNpc({0, 0, 30}, true);
    RunProgress* bar = nullptr;
    BodyCounter* counter = nullptr;
    ShieldHint* hint = nullptr;
    PauseFlow* pause = nullptr;
    ButtonAnimator* pulse = nullptr;
    {
        Engine::BuildScope build(engine);
        SceneObject& screen = CreateObject("Screen");
        screen.AddComponent<RectTransform>();
        SceneObject& track = CreateObject("Track", &screen);
        track.AddComponent<RectTransform>().sizeDelta = {300, 16};
        bar = &track.AddComponent<RunProgress>();
        bar->fill = CreateObject("Fill", &track).AddComponent<RectTransform>();
        SceneObject& pill = CreateObject("Bodies", &screen);
        counter = &pill.AddComponent<BodyCounter>();
        counter->label = CreateObject("Count", &pill).AddComponent<Text>();
        hint = &screen.AddComponent<ShieldHint>();
        hint->callout = CreateObject("Callout", &screen);
        pause = &screen.AddComponent<PauseFlow>();
        pulse = &CreateObject("Button", &screen).AddComponent<ButtonAnimator>();
    }
    for (int i = 0; i < 30; ++i) engine.Frame();  // started, running, the tweens have room
    ASSERT_GT(bar->shown(), 0);
    const uint64_t before = bench::AllocCount();
    for (int i = 0; i < 60; ++i) {
        bar->OnUpdate();
        counter->OnUpdate();
        hint->OnUpdate();
        pause->OnUpdate();
        pulse->OnUpdate();
    }
    EXPECT_EQ(bench::AllocCount() - before, 0u);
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
