// The whole game played headless through a session, as `skewer --headless` plays it: level
// files loaded, both scenes built, the pointer scripted or the built-in player at it, one
// result line per level, progress and analytics saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "combat/npc.h"
#include "combat/player_controller.h"
#include "content/npc_builder.h"
#include "level_flow/game_manager.h"
#include "level_flow/level_manager.h"
#include "level_flow/sound_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/host/desktop/desktop_roots.h"
#include "platform/services/path_walker.h"
#include "tests/app/short_level.h"
#include "tests/level_flow/level_flow_test_support.h"

namespace skewer::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class GameSessionTest : public ::testing::Test {
  protected:
    void WriteLevel(const std::string& name, const std::string& text) {
        std::ofstream(content.path() / name) << text;
    }

    // A session opened as the executable opens one, headless, with the scripted pointer.
    struct OpenSession {
        explicit OpenSession(app::GameSessionSettings settings) : session(std::move(settings)) {
            std::ostringstream errors;
            EXPECT_TRUE(session.Load(errors)) << errors.str();
            services.Register(engine);
            session.Start(engine, services);
        }
        ScriptedPointer& pointer() {
            return static_cast<ScriptedPointer&>(services.input.source());
        }

        app::GameSession session;
        EngineServices services{{}, nullptr};
        Engine engine{{.seed = 3, .fixedFrameTime = 1 / 60.0f}};  // last: its objects go first
    };

    struct Played {
        std::vector<std::string> lines;
        std::vector<std::string> levelObjects;  // the level object shown in each game scene
    };
    // Plays until `results` levels have ended or `maxFrames` have passed. `holdFinger` presses
    // the scripted pointer as soon as the hero is there and keeps it down.
    Played Play(app::GameSessionSettings settings, int results, bool holdFinger = false,
                int maxFrames = 60 * 60 * 2) {
        std::ostringstream out;
        settings.maxResults = results;
        settings.results = &out;
        OpenSession open(settings);
        Played played;
        Ref<GameManager> seen;
        for (int i = 0; i < maxFrames && !open.session.done(); ++i) {
            if (holdFinger && PlayerController::Instance) open.pointer().Press({270, 300});
            open.engine.Frame();
            if (GameManager::Instance && GameManager::Instance != seen) {
                seen = GameManager::Instance;
                played.levelObjects.push_back(seen->CurrentLevel().name());
            }
        }
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) played.lines.push_back(line);
        return played;
    }

    TempFolder data{"skewer-session-data"};
    TempFolder content{"skewer-session-levels"};
    InstalledGameServices installed{data.path()};
    RecordingAnalytics* analytics = installed.analytics;
};

TEST_F(GameSessionTest, OrdinaryEnemiesMetWithTheSpearEndOnItAndChooseTheMarker) {
    WriteLevel("01.json", ShortLevel(R"({ "position": [0, 0, 8] }, { "position": [0, 0, 14] })"));
    const Played p = Play({.content = content.path(), .screens = false}, 1, /*holdFinger=*/true);
    EXPECT_THAT(p.lines,
                ElementsAre(testing::MatchesRegex("level 1 won bodies=2 marker=2 frames=[0-9]+")));
}

TEST_F(GameSessionTest, ABigEnemyMetWithTheSpearLosesTheLevel) {
    WriteLevel("01.json", ShortLevel(R"({ "position": [0, 0, 10], "big": true })"));
    const Played p = Play({.content = content.path(), .screens = false}, 1, /*holdFinger=*/true);
    EXPECT_THAT(p.lines, ElementsAre(testing::MatchesRegex(
                             "level 1 lost bodies=0 frames=[0-9]+ reason=knocked-over")));
    EXPECT_EQ(analytics->events().size(), 1u);
    EXPECT_EQ(analytics->events()[0].status, ProgressionStatus::Fail);
}

// A won level earns 10 coins for each marker its throw reached, saved at once (also with no
// screens to show them); a lost level earns none.
TEST_F(GameSessionTest, AWinEarnsTenCoinsAMarkerAndTheStoreKeepsThem) {
    WriteLevel("01.json", ShortLevel(R"({ "position": [0, 0, 8] }, { "position": [0, 0, 14] })"));
    WriteLevel("02.json", ShortLevel(""));
    PrefsStore::Current().SetInt(LevelManager::kCoinsKey, 7);
    const Played p = Play({.content = content.path(), .screens = false}, 2, /*holdFinger=*/true);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_THAT(p.lines[0], testing::StartsWith("level 1 won bodies=2 marker=2 "));
    EXPECT_THAT(p.lines[1], testing::StartsWith("level 2 lost "));
    EXPECT_EQ(PrefsStore::Current().GetInt(LevelManager::kCoinsKey, 0), 7 + 20);
    EXPECT_EQ(PrefsStore(data.path()).GetInt(LevelManager::kCoinsKey, 0), 7 + 20) << "on disk";
}

// A throw with nothing on the spear falls short: lost, and the result line says why.
TEST_F(GameSessionTest, AThrowWithNoBodyLosesWithTheReasonEmptySpear) {
    WriteLevel("01.json", ShortLevel(""));
    const Played p = Play({.content = content.path(), .screens = false}, 1, /*holdFinger=*/true);
    EXPECT_THAT(p.lines, ElementsAre(testing::MatchesRegex(
                             "level 1 lost bodies=0 frames=[0-9]+ reason=empty-spear")));
}

// With gameTime, a line ends with the level's game time: the frames' time at full speed, less
// where slow motion ran (each skewered body slows the game with showSloMo).
TEST_F(GameSessionTest, GameTimeIsTheLevelsTimeWithSlowMotionCountedAtItsPace) {
    std::string slow = ShortLevel(R"({ "position": [0, 0, 8] })");
    slow.insert(slow.rfind('}'), R"(, "player": { "showSloMo": true })");
    for (const bool slowMotion : {false, true}) {
        WriteLevel("01.json", slowMotion ? slow : ShortLevel(R"({ "position": [0, 0, 8] })"));
        const Played p = Play({.content = content.path(), .screens = false, .gameTime = true}, 1,
                              /*holdFinger=*/true);
        ASSERT_EQ(p.lines.size(), 1u);
        int frames = 0;
        double seconds = 0;
        ASSERT_EQ(
            std::sscanf(p.lines[0].c_str(), "level 1 won bodies=1 marker=1 frames=%d time=%lf",
                        &frames, &seconds),
            2)
            << p.lines[0];
        if (slowMotion)
            EXPECT_LT(seconds, frames / 60.0 - 0.5) << p.lines[0];
        else
            EXPECT_NEAR(seconds, frames / 60.0, 0.006) << p.lines[0];
    }
}

// Saved levels outside 1..count still play a level, by the cycle of the level objects.
TEST_F(GameSessionTest, AnySavedLevelNumberPlaysALevelOfTheCycle) {
    WriteLevel("01.json", ShortLevel(R"({ "position": [0, 0, 8] })"));
    WriteLevel("02.json", ShortLevel(R"({ "position": [0, 0, 8] })"));
    struct Case {
        int saved;
        const char* shown;
    };
    for (const Case c : {Case{0, "Level 2"}, Case{-3, "Level 1"}, Case{3, "Level 1"}}) {
        PrefsStore::Current().SetInt(LevelManager::kLevelKey, c.saved);
        const Played p =
            Play({.content = content.path(), .screens = false}, 1, /*holdFinger=*/true);
        ASSERT_EQ(p.lines.size(), 1u) << c.saved;
        EXPECT_THAT(p.lines[0], testing::StartsWith("level " + std::to_string(c.saved) + " won"));
        EXPECT_THAT(p.levelObjects, ElementsAre(c.shown)) << c.saved;
        ResetLevelFlowStatics();
    }
}

// A stored level number outside the range --level takes (a hand-edited store, or a replay's
// starting store) is read as the nearest end of it, so the next win cannot overflow; the level
// goes no further than the end. Through the screens' next button and without screens alike.
TEST_F(GameSessionTest, AStoredLevelOutOfRangeIsReadAsTheNearestEndAndWinsGoNoFurther) {
    WriteLevel("01.json", ShortLevel(R"({ "position": [0, 0, 8] })"));
    constexpr int kTop = LevelManager::kLevelLimit;
    struct Case {
        int stored;
        int played;  // the first result's level
        int next;    // the level after its win
    };
    const Case cases[] = {{INT_MAX, kTop, kTop}, {kTop, kTop, kTop}, {INT_MIN, -kTop, -kTop + 1}};
    for (const bool screens : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.stored << (screens ? " with" : " without") << " screens");
            PrefsStore::Current().SetInt(LevelManager::kLevelKey, c.stored);
            const Played p = Play({.content = content.path(),
                                   .autoplay = true,
                                   .autoplayJitter = 0,
                                   .screens = screens},
                                  2);
            ASSERT_EQ(p.lines.size(), 2u);
            EXPECT_THAT(p.lines[0], testing::StartsWith(fmt::format("level {} won", c.played)));
            EXPECT_THAT(p.lines[1], testing::StartsWith(fmt::format("level {} ", c.next)));
            EXPECT_EQ(
                LevelManager::ClampLevel(PrefsStore::Current().GetInt(LevelManager::kLevelKey, 1)),
                c.next);
            ResetLevelFlowStatics();
        }
    }
}

// Counts `object` and everything under it.
size_t TreeSize(const SceneObject& object) {
    size_t n = 1;
    for (size_t i = 0; i < object.childCount(); ++i) n += TreeSize(object.child(i));
    return n;
}

// The game scene holds the level being played and no other: its objects do not grow with the
// number of level files, and a reload builds one level whatever the folder holds.
TEST_F(GameSessionTest, TheGameSceneHoldsOnlyTheLevelBeingPlayed) {
    struct Scene {
        size_t levelRoots = 0;  // roots named "Level n"
        size_t objects = 0;     // every object of the open scenes
        std::string shown;
    };
    auto open = [this](int files, int saved) {
        for (int i = 1; i <= files; ++i)
            WriteLevel(fmt::format("{:03}.json", i),
                       ShortLevel(fmt::format(R"({{ "position": [0, 0, {}] }})", 6 + i % 5)));
        PrefsStore::Current().SetInt(LevelManager::kLevelKey, saved);
        OpenSession open({.content = content.path(), .screens = false});
        Engine& engine = open.engine;
        for (int i = 0; i < 10 && !GameManager::Instance; ++i) engine.Frame();
        Scene scene;
        for (size_t i = 0; i < engine.rootCount(); ++i) {
            scene.objects += TreeSize(engine.root(i));
            if (engine.root(i).name().starts_with("Level ")) ++scene.levelRoots;
        }
        if (GameManager::Instance) scene.shown = GameManager::Instance->CurrentLevel().name();
        ResetLevelFlowStatics();
        return scene;
    };
    const Scene one = open(1, 1);
    const Scene many = open(40, 43);  // the same short level, 40 times over
    EXPECT_EQ(one.levelRoots, 1u);
    EXPECT_EQ(many.levelRoots, 1u);
    EXPECT_EQ(many.objects, one.objects);
    EXPECT_EQ(one.shown, "Level 1");
    EXPECT_EQ(many.shown, "Level 3");  // 43 is the third level of the cycle of 40
}

// Without the screens, a lost level is played again, as --help says: not the next one.
TEST_F(GameSessionTest, WithoutScreensALostLevelIsPlayedAgain) {
    WriteLevel("01.json", ShortLevel(R"({ "position": [0, 0, 10], "big": true })"));
    WriteLevel("02.json", ShortLevel(R"({ "position": [0, 0, 8] })"));
    const Played p = Play({.content = content.path(), .screens = false}, 2, /*holdFinger=*/true);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_THAT(p.lines[0], testing::StartsWith("level 1 lost"));
    EXPECT_THAT(p.lines[1], testing::StartsWith("level 1 lost"));
    EXPECT_THAT(p.levelObjects, ElementsAre("Level 1", "Level 1"));
    EXPECT_EQ(PrefsStore::Current().GetInt(LevelManager::kLevelKey, 1), 1);
}

// The game scene as content/game_scenes.cpp wires it: a big enemy met with the shield (the
// finger up) bursts into the game's group of ordinary enemies once its body lands, and the
// music plays from the start.
TEST_F(GameSessionTest, AShieldStrikeBringsTheGroupAndTheMusicPlays) {
    WriteLevel("01.json", ShortLevel(R"({ "position": [0, 0, 10], "big": true })"));
    OpenSession open({.content = content.path(), .screens = false});
    Engine& engine = open.engine;
    bool music = false;
    std::vector<SceneObject*> groups;
    for (int i = 0; i < 60 * 30 && groups.empty(); ++i) {
        engine.Frame();
        if (SoundManager* sound = SoundManager::Instance.get())
            if (AudioSource* source = sound->MusicSource.get())
                music = music || (source->isPlaying() && source->clip() &&
                                  source->clip()->name() == "music_loop");
        for (size_t r = 0; r < engine.rootCount(); ++r)
            if (engine.root(r).name() == "EnemiesGroup" && !engine.root(r).isTemplate())
                groups.push_back(&engine.root(r));
    }
    EXPECT_TRUE(music) << "the music never played";
    ASSERT_EQ(groups.size(), 1u) << "no group after the strike";
    size_t members = 0;
    for (size_t i = 0; i < groups[0]->childCount(); ++i)
        if (groups[0]->child(i).GetComponent<Npc>()) ++members;
    EXPECT_EQ(members, static_cast<size_t>(content::kEnemyGroupSize));
}

// The camera's parallax layer follows the level's drag handle: dragging to the right leans the
// view to the right.
TEST_F(GameSessionTest, ADragLeansTheViewTowardsItsSide) {
    WriteLevel("01.json", ShortLevel(""));
    OpenSession open({.content = content.path(), .screens = false});
    Engine& engine = open.engine;
    ScriptedPointer& pointer = open.pointer();
    engine.RunFrames(5);
    SceneObject* layer = engine.Find("Parallax");
    ASSERT_NE(layer, nullptr);
    EXPECT_NEAR(layer->transform().localPosition().x, 0, 1e-3f);
    pointer.Press({100, 300});
    for (int i = 1; i <= 20; ++i) {
        pointer.MoveTo({100.0f + 20.0f * static_cast<float>(i), 300});
        engine.Frame();
    }
    engine.RunFrames(30);
    EXPECT_GT(layer->transform().localPosition().x, 0.3f) << "leans right after a drag right";
}

// Physics makes the smallest difference grow into another game, and floats far from 0 are
// coarse: a level must play in its own coordinates, the same wherever its file puts it.
TEST_F(GameSessionTest, ALevelPlaysTheSameWhereverItSitsOnTheMap) {
    // A big enemy among ordinary ones, with slow motion: enough bodies and contacts that any
    // change in the numbers shows in the result line.
    const nlohmann::json level = nlohmann::json::parse(R"({ "format": 1,
        "path": { "points": [[0, 0, 0], [0, 0, 20], [0.5, 0, 45], [0, 0, 65]], "speed": 6 },
        "platforms": [ { "center": [0, -0.5, 44], "size": [8, 1, 98] } ],
        "npcs": [ { "position": [0.8, 0, 12] }, { "position": [-0.8, 0, 20] },
                  { "position": [0, 0, 34], "big": true, "detectionRadius": 8 },
                  { "position": [1.2, 0, 50] }, { "position": [-1, 0, 57] } ],
        "markers": [[0, 0, 69], [0, 0, 71.5], [0, 0, 74], [0, 0, 76.5], [0, 0, 79],
                    [0, 0, 81.5], [0, 0, 84], [0, 0, 86.5], [0, 0, 89]],
        "player": { "showSloMo": true } })");
    // Each offset moves every position of the file (the checker allows up to 10000).
    const double offsets[][3] = {
        {0, 0, 0}, {0, 0, 700}, {700, 0, 0}, {0, 0, -700}, {-3000, 25, 9000}};
    std::vector<std::string> results;
    for (const auto& offset : offsets) {
        nlohmann::json moved = level;
        auto move = [&offset](nlohmann::json& p) {
            for (int i = 0; i < 3; ++i) p[i] = p[i].get<double>() + offset[i];
        };
        for (auto& p : moved["path"]["points"]) move(p);
        for (auto& p : moved["platforms"]) move(p["center"]);
        for (auto& n : moved["npcs"]) move(n["position"]);
        for (auto& p : moved["markers"]) move(p);
        WriteLevel("01.json", moved.dump());
        ResetLevelFlowStatics();
        PrefsStore::Current().DeleteAll();
        const Played p =
            Play({.content = content.path(), .seed = 5, .autoplay = true, .screens = false}, 1);
        ASSERT_EQ(p.lines.size(), 1u);
        results.push_back(p.lines[0]);
    }
    EXPECT_THAT(results, testing::Each(results[0]));
    EXPECT_THAT(results[0], testing::StartsWith("level 1 won"));
}

// The hero runs while the path carries him (the run clip, not the idle pose gliding along) and
// stands once the path has ended.
TEST_F(GameSessionTest, TheHeroRunsAlongThePathAndStandsAtItsEnd) {
    WriteLevel("01.json", ShortLevel(""));
    OpenSession game({.content = content.path(), .screens = false});
    Engine& engine = game.engine;
    engine.RunFrames(60);
    SceneObject* hero = engine.Find("Hero");
    ASSERT_NE(hero, nullptr);
    const Animator& animator = *hero->GetComponent<Animator>();
    EXPECT_EQ(animator.GetCurrentStateName(), "Run");
    ASSERT_TRUE(PlayerController::Instance);
    const PathWalker& walker = *PlayerController::Instance->walker;
    for (int i = 0; i < 600 && !walker.completed(); ++i) engine.Frame();
    ASSERT_TRUE(walker.completed());
    engine.RunFrames(10);
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
}

TEST_F(GameSessionTest, AFolderWithoutAPlayableLevelSaysSoInOneLine) {
    WriteLevel("01.json", "{ not json");
    app::GameSession session({.content = content.path()});
    std::ostringstream errors;
    LogCapture log;
    EXPECT_FALSE(session.Load(errors));
    const std::string said = errors.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_THAT(said, HasSubstr("no playable level"));
    EXPECT_THAT(said, HasSubstr("01.json"));
    EXPECT_TRUE(log.errors().empty()) << "the one line says it all";
}

// The shipped levels, played by the built-in player through the screens (play on the main
// menu, then next level or restart): after the last result the store holds the level that
// result names (its button is not pressed), and every end was reported.
TEST_F(GameSessionTest, AutoplayPlaysTheShippedLevelsInOrderAndStopsAfterTheLastResult) {
    const Played p = Play({.content = DesktopLevelFolder(), .seed = 3, .autoplay = true}, 2);
    ASSERT_EQ(p.lines.size(), 2u);
    const std::regex result(
        R"(level (\d+) (won bodies=\d+ marker=\d+ frames=\d+|lost bodies=\d+ frames=\d+ reason=(knocked-over|empty-spear)))");
    std::smatch m;
    for (const std::string& line : p.lines) EXPECT_TRUE(std::regex_match(line, result)) << line;
    ASSERT_TRUE(std::regex_match(p.lines[1], m, result));
    EXPECT_EQ(PrefsStore::Current().GetInt(LevelManager::kLevelKey, 1), std::stoi(m[1]));
    EXPECT_EQ(analytics->events().size(), 2u);
    EXPECT_THAT(p.lines[0], testing::StartsWith("level 1 "));
}

}  // namespace
}  // namespace skewer::test
