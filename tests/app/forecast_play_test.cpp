// The level forecast against the game itself: levels played headless by the built-in player,
// and what happened (where a big NPC was struck and where its group appeared, where the throw
// started and landed) compared with what content/level_forecast.h says of the same level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_session.h"
#include "combat/npc.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_activator.h"
#include "content/level_file.h"
#include "content/level_forecast.h"
#include "level_flow/game_manager.h"
#include "tests/level_flow/level_flow_test_support.h"

namespace skewer::test {
namespace {

using content::LevelDesc;
using content::LevelForecast;

// What the test sees of one level played to its end.
struct Seen {
    std::optional<Vec3> struckAt;    // the big NPC's feet when it was struck
    Vec3 heroFacing{0};              // the hero's facing then
    std::optional<Vec3> groupAt;     // where the group appeared
    std::optional<Vec3> throwStart;  // the thrown spear's first place
    float modelOffset = 0;           // the hero's steering when the spear left the hand
    std::optional<Vec3> throwEnd;    // its last place
    std::string result;              // the result line
};

class ForecastPlayTest : public ::testing::Test {
  protected:
    LevelDesc Write(const std::string& text) {
        std::ofstream(content.path() / "01-level.json") << text;
        const content::LevelFileResult r = content::LoadLevelFile(content.path() / "01-level.json");
        EXPECT_TRUE(r.level);
        return r.level.value_or(LevelDesc{});
    }

    static SceneObject* FindRoot(Engine& engine, std::string_view name) {
        for (size_t i = 0; i < engine.rootCount(); ++i)
            if (engine.root(i).name() == name && !engine.root(i).isTemplate())
                return &engine.root(i);
        return nullptr;
    }

    // Plays the level once with the exact built-in player and the given seed.
    Seen Play(uint64_t seed) {
        std::ostringstream out;
        app::GameSession session({.content = content.path(),
                                  .seed = seed,
                                  .autoplay = true,
                                  .autoplayJitter = 0,
                                  .screens = false,
                                  .maxResults = 1,
                                  .results = &out});
        std::ostringstream errors;
        EXPECT_TRUE(session.Load(errors)) << errors.str();
        EngineServices services({}, nullptr);
        Engine engine({.seed = seed, .fixedFrameTime = content::kForecastFrameTime});
        services.Register(engine);
        session.Start(engine, services);
        Seen seen;
        for (int i = 0; i < 60 * 60 && !session.done(); ++i) {
            engine.Frame();
            const GameManager* game = GameManager::Instance.get();
            const PlayerController* player = PlayerController::Instance.get();
            if (!game || !player) continue;
            std::vector<Npc*> npcs;
            game->CurrentLevel().GetComponentsInChildren(npcs);
            const Npc* big = nullptr;
            for (const Npc* n : npcs)
                if (n->bigNpc) big = n;
            if (big && !seen.struckAt && big->ragdollActivator->isRagdoll) {
                seen.struckAt = big->transform().position();
                seen.heroFacing = player->transform().forward();
            }
            if (const SceneObject* group = FindRoot(engine, "EnemiesGroup"); group && !seen.groupAt)
                seen.groupAt = group->transform().position();
            if (const SceneObject* carrier = FindRoot(engine, "newParent")) {
                if (!seen.throwStart) {
                    seen.throwStart = carrier->transform().position();
                    seen.modelOffset = player->modelTransform->localPosition().x;
                }
                seen.throwEnd = carrier->transform().position();
            }
        }
        seen.result = out.str();
        return seen;
    }

    TempFolder data{"skewer-forecast-data"};
    TempFolder content{"skewer-forecast-levels"};
    InstalledGameServices installed{data.path()};
};

TEST_F(ForecastPlayTest, AStruckBigNpcsGroupAppearsWhereTheForecastSaysItsBodyLands) {
    const LevelDesc level = Write(R"({ "format": 1,
        "path": { "points": [[0, 0, 0], [0, 0, 50]], "speed": 6 },
        "platforms": [ { "center": [0, -0.5, 45], "size": [10, 1, 100] } ],
        "npcs": [ { "position": [0.5, 0, 14], "big": true } ],
        "markers": [[0, 0, 54], [0, 0, 56.5], [0, 0, 59], [0, 0, 61.5], [0, 0, 64]] })");
    const LevelForecast forecast = content::ForecastLevel(level);
    ASSERT_TRUE(forecast.npcs[0].met);
    ASSERT_EQ(forecast.npcs[0].landings.size(), content::kStruckBodyLandings.size());
    for (uint64_t seed : {1, 2}) {
        const Seen seen = Play(seed);
        ASSERT_TRUE(seen.struckAt && seen.groupAt) << "seed " << seed << ": " << seen.result;
        // Struck where the forecast meets it, give or take the built-in player's steering.
        EXPECT_NEAR(seen.struckAt->z, forecast.npcs[0].metAt.z, 1.0f) << seed;
        EXPECT_NEAR(glm::dot(seen.heroFacing, forecast.npcs[0].heroFacing), 1, 1e-3f);
        // The group stands where the body first touched the ground: straight ahead, at one of
        // the two usual places.
        const Vec3 flown = *seen.groupAt - *seen.struckAt;
        const float ahead = glm::dot(flown, seen.heroFacing);
        const float aside = glm::length(flown - seen.heroFacing * ahead - Vec3(0, flown.y, 0));
        EXPECT_GE(ahead, content::kStruckBodyShortest) << seed;
        EXPECT_LE(ahead, content::kStruckBodyLongest) << seed;
        EXPECT_LT(aside, 1.0f) << seed;
        float nearest = 1e9f;
        for (const content::BodyLanding& l : forecast.npcs[0].landings)
            nearest = std::min(nearest, glm::distance(Vec2(l.spot.x, l.spot.z),
                                                      Vec2(seen.groupAt->x, seen.groupAt->z)));
        EXPECT_LT(nearest, 3.0f) << "seed " << seed << ": " << ahead << " units ahead";
    }
}

TEST_F(ForecastPlayTest, TheThrowStartsAndLandsWhereTheForecastSays) {
    const LevelDesc level = Write(R"({ "format": 1,
        "path": { "points": [[0, 0, 0], [1, 0, 12], [0, 0, 24]], "speed": 6 },
        "platforms": [ { "center": [0, -0.5, 20], "size": [8, 1, 50] } ],
        "npcs": [ { "position": [0, 0, 9] }, { "position": [0.5, 0, 16] } ],
        "markers": [[0, 0, 28], [0.5, 0, 30.5], [0, 0, 33]] })");
    const LevelForecast forecast = content::ForecastLevel(level);
    EXPECT_EQ(forecast.mostBodies(), 2);
    const Seen seen = Play(1);
    ASSERT_TRUE(seen.throwStart && seen.throwEnd) << seen.result;
    const Vec3 start = content::ThrowStart(forecast.course, seen.modelOffset);
    EXPECT_LT(glm::distance(*seen.throwStart, start), 0.1f)
        << seen.throwStart->x << " " << seen.throwStart->y << " " << seen.throwStart->z;
    int bodies = 0;
    ASSERT_EQ(std::sscanf(seen.result.c_str(), "level 1 won bodies=%d", &bodies), 1) << seen.result;
    EXPECT_LT(glm::distance(*seen.throwEnd, content::ThrowLanding(level, forecast.course, bodies,
                                                                  seen.modelOffset)),
              0.05f);
    EXPECT_THAT(seen.result, testing::HasSubstr(
                                 "marker=" + std::to_string(content::ThrowMarker(level, bodies))));
}

// A throw with no body falls short, half way to the first marker, where the forecast says (the
// preview's cross and the warnings about NPCs in the throw's way use that place).
TEST_F(ForecastPlayTest, AThrowWithNoBodyFallsShortWhereTheForecastSays) {
    const LevelDesc level = Write(R"({ "format": 1,
        "path": { "points": [[0, 0, 0], [1, 0, 12], [0, 0, 24]], "speed": 6 },
        "platforms": [ { "center": [0, -0.5, 20], "size": [8, 1, 50] } ],
        "npcs": [],
        "markers": [[0, 0, 30], [0.5, 0, 32.5], [0, 0, 35]] })");
    const LevelForecast forecast = content::ForecastLevel(level);
    const Seen seen = Play(1);
    ASSERT_TRUE(seen.throwStart && seen.throwEnd) << seen.result;
    EXPECT_THAT(seen.result, testing::HasSubstr("lost bodies=0"));
    EXPECT_THAT(seen.result, testing::HasSubstr("reason=empty-spear"));
    const Vec3 landing = content::ThrowLanding(level, forecast.course, 0, seen.modelOffset);
    EXPECT_LT(glm::distance(*seen.throwEnd, landing), 0.05f)
        << seen.throwEnd->x << " " << seen.throwEnd->y << " " << seen.throwEnd->z;
    // Short of the row, half way from the throw's start.
    const Vec3 start = content::ThrowStart(forecast.course, seen.modelOffset);
    EXPECT_LT(landing.z, level.markers.front().z - 1);
    EXPECT_NEAR(landing.z, (start.z + level.markers.front().z) / 2, 1e-3f);
    EXPECT_EQ(landing.y, level.markers.front().y);
}

}  // namespace
}  // namespace skewer::test
