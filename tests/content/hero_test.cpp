// The hero as the level builder makes him: where the bodies his spear takes will sit.
#include <gtest/gtest.h>

#include "combat/player_controller.h"
#include "combat/spear.h"
#include "content/game_kit.h"
#include "content/hero_builder.h"
#include "content/level_desc.h"
#include "platform/core/engine.h"
#include "platform/render/render_assets.h"

namespace skewer::content {
namespace {

// However many bodies come (a level with many enemies carries 16 or more), each one's place
// lies on the rod between the tip and the hand, never nearer the tip than the one before.
TEST(HeroTest, EveryBodyPlaceLiesOnTheRodBetweenTheTipAndTheHand) {
    for (const float startOffset : {0.6f, 0.2f, 5.0f}) {
        SCOPED_TRACE(startOffset);
        Engine engine({.seed = 1, .fixedFrameTime = 0.02f});
        RenderAssets assets;
        GameKit kit(assets, EffectClips{});
        Engine::BuildScope build(engine);
        LevelDesc level;
        level.pathPoints = {{0, 0, 0}, {0, 0, 10}};
        level.spearStartOffset = startOffset;
        PlayerController& player = BuildHero(CreateObject("Level"), level, kit);
        const Spear& spear = *player.object().GetComponentInChildren<Spear>(true);
        // The hand holds the spear at its own origin; the tip lies along its +x.
        const Transform& hand = spear.transform();
        const Vec3 axis = hand.right();
        const float tip =
            glm::dot(spear.spearHeadModel->transform().position() - hand.position(), axis);
        float previous = tip;
        for (int k = 0; k < 60; ++k) {
            SCOPED_TRACE(k);
            const float along = glm::dot(spear.GetSpawnPosAtIndex(k) - hand.position(), axis);
            EXPECT_LT(along, tip);
            EXPECT_GT(along, 0.3f) << "clear of the hand";
            EXPECT_LE(along, previous) << "never nearer the tip than the body before";
            if (startOffset < 1 && k < 20) {
                EXPECT_LT(along, previous) << "each of the first 20 further than the one before";
            }
            previous = along;
        }
    }
}

}  // namespace
}  // namespace skewer::content
