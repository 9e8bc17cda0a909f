// LevelManager: saved progress in the real store, the first-start load of the game scene, and
// the load operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "level_flow/inventory_data.h"
#include "level_flow/level_manager.h"
#include "level_flow_test_support.h"
#include "platform/core/log.h"

namespace skewer::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

using LevelManagerTest = LevelFlowTest;

// The manager is added while scene 0 is being built, so its own load of the game scene is already
// pending when Load(0) returns. Two frames then matter: the first ends with the scene switch, and
// in the second the manager's routine notices it and raises newLevelLoaded.
TEST_F(LevelManagerTest, FirstStartWithAnEmptyStoreLoadsTheGameSceneAndReportsWhenDone) {
    LogCapture log;
    firstScene = [] { CreateObject("levels").AddComponent<LevelManager>(); };
    engine.scenes().Load(0);
    // Held as a Ref because a Ref reads as absent once its object is destroyed, which is what the
    // survival check after the scene switch relies on.
    Ref<LevelManager> manager = LevelManager::Instance;
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->CurrentLevel(), 1);
    EXPECT_EQ(manager->Coins(), 0);
    EXPECT_FALSE(LevelManager::hasLoaded);
    EXPECT_THAT(log.debug(), ElementsAre("LOADING LEVEL"));

    int loadedCalls = 0;
    // Starts at the opposite of the expected value, so the check below cannot pass unless the
    // subscriber really ran.
    bool hasLoadedDuringCall = true;
    std::vector<std::string> linesDuringCall;
    // The subscriber copies the flag and the log at the moment of the call; by the time Frame
    // returns, both have moved on.
    manager->newLevelLoaded.Add([&] {
        ++loadedCalls;
        hasLoadedDuringCall = LevelManager::hasLoaded;
        linesDuringCall = log.debug();
    });

    engine.Frame();  // the load switches scenes at the end of this frame
    EXPECT_EQ(gameBuilds, 1);
    EXPECT_EQ(loadedCalls, 0);
    engine.Frame();  // the routine sees the load done
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_FALSE(hasLoadedDuringCall) << "subscribers run before hasLoaded is set";
    EXPECT_THAT(linesDuringCall, ElementsAre("LOADING LEVEL"));
    EXPECT_TRUE(LevelManager::hasLoaded);
    EXPECT_THAT(log.debug(), ElementsAre("LOADING LEVEL", "LOADED LEVEL"));
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_TRUE(manager) << "the manager survives the switch";

    engine.RunFrames(3);
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_THAT(OnDisk(), IsEmpty()) << "loading progress writes nothing";
}

// MakeLevelManager clears isFirstStart, which is what makes this a later start with no load of its
// own.
TEST_F(LevelManagerTest, LaterStartsReadStoredProgressAndLoadNothing) {
    PrefsStore::Current().SetInt("currentLevel", 5);
    PrefsStore::Current().SetInt("currentCoins", 42);
    LogCapture log;
    LevelManager& manager = MakeLevelManager();
    EXPECT_EQ(manager.CurrentLevel(), 5);
    EXPECT_EQ(manager.Coins(), 42);
    EXPECT_THAT(log.debug(), IsEmpty());
    EXPECT_FALSE(engine.scenes().hasPendingLoads());

    std::vector<int> changes;
    manager.OnLevelChanged.Add([&](int level) { changes.push_back(level); });
    // The subscriber was added after the manager had read the store, so the single 5 comes from
    // this call. LoadData announces the level even when it is the same as before, unlike
    // SetCurrentLevel.
    manager.LoadData();
    EXPECT_THAT(changes, ElementsAre(5));
}

// Stored values outside the game's ranges are read as the nearest end, and changes go no
// further, so that the arithmetic on them cannot overflow.
TEST_F(LevelManagerTest, StoredValuesOutOfRangeAreReadAsTheNearestEnd) {
    struct Case {
        int level, coins;          // stored
        int readLevel, readCoins;  // read
    };
    constexpr int kTop = LevelManager::kLevelLimit;
    // Levels are limited on both sides of zero, coins only from zero up. A stored INT_MIN pair
    // reads as -kTop and 0, then becomes -kTop + 1 and 10000 after the two changes below; the rows
    // at the top stay where they are.
    const Case cases[] = {{INT_MAX, INT_MAX, kTop, LevelManager::kCoinLimit},
                          {INT_MIN, INT_MIN, -kTop, 0},
                          {kTop, LevelManager::kCoinLimit, kTop, LevelManager::kCoinLimit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PrefsStore::Current().SetInt("currentLevel", c.level);
        PrefsStore::Current().SetInt("currentCoins", c.coins);
        LevelManager& manager = MakeLevelManager();
        EXPECT_EQ(manager.CurrentLevel(), c.readLevel);
        EXPECT_EQ(manager.Coins(), c.readCoins);
        manager.SetCurrentLevel(manager.CurrentLevel() + 1);
        EXPECT_EQ(manager.CurrentLevel(), std::min(c.readLevel + 1, kTop));
        manager.GiveMoney();
        EXPECT_EQ(manager.Coins(), std::min(c.readCoins + 10000, LevelManager::kCoinLimit));
        // The old manager and the statics must go before the next row, or the next manager would
        // be a second copy beside a living instance instead of a fresh start.
        DestroyImmediate(manager.object());
        LevelManager::ResetForTests();
    }
}

TEST_F(LevelManagerTest, WritesAreFlushedAtOnceButAnUnchangedLevelWritesNothing) {
    LevelManager& manager = MakeLevelManager();
    std::vector<int> changes;
    manager.OnLevelChanged.Add([&](int level) { changes.push_back(level); });

    // An empty store already reads as level 1, so this sets the value the manager has.
    manager.SetCurrentLevel(1);
    EXPECT_FALSE(PrefsStore::Current().HasKey("currentLevel"));
    EXPECT_THAT(changes, IsEmpty());

    manager.SetCoins(0);  // unchanged, still written
    // OnDisk opens the file anew, so a value that was only held in the store's memory would not
    // show up here.
    EXPECT_THAT(OnDisk(), ElementsAre(Pair("currentCoins", 0)));
    EXPECT_THAT(changes, IsEmpty());

    manager.SetCurrentLevel(2);
    EXPECT_EQ(manager.CurrentLevel(), 2);
    EXPECT_THAT(changes, ElementsAre(2));
    manager.GiveMoney();
    EXPECT_EQ(manager.Coins(), 10000);
    EXPECT_THAT(OnDisk(), ElementsAre(Pair("currentCoins", 10000), Pair("currentLevel", 2)));
}

TEST_F(LevelManagerTest, OverrideLevelAppliesOnlyInADevelopmentRun) {
    struct Case {
        bool developmentRun;
        bool canOverride;
        int expected;
    };
    // Only the row with both flags set gives 9. The second row also shows that the 9 is not kept:
    // the next LoadData goes back to the stored 4.
    const Case cases[] = {{true, true, 9}, {true, false, 4}, {false, true, 4}, {false, false, 4}};
    PrefsStore::Current().SetInt("currentLevel", 4);
    LevelManager& manager = MakeLevelManager();
    manager.overrideLevel = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "development " << c.developmentRun << ", override " << c.canOverride);
        Application::SetDevelopmentRun(c.developmentRun);
        manager.canOverrideLevel = c.canOverride;
        manager.LoadData();
        EXPECT_EQ(manager.CurrentLevel(), c.expected);
    }
}

// A slow-motion ramp cancelled half-way would leave the next level slowed for good: the load
// that cancels it puts the game's speed (and the physics step that goes with it) back.
TEST_F(LevelManagerTest, SingleModeLoadCancelsEveryTweenAndPutsTheGameSpeedBack) {
    LevelManager& manager = MakeLevelManager();
    // A slow-motion ramp in progress, as the player and the shield run them.
    Tweener::Value(nullptr, 1.0f, 0.1f, 0.1f, [](float s) {
        Time::SetTimeScale(s);
        // The physics step shrinks with the game speed, for example to 0.01 s at half speed, so a
        // load has to restore both values.
        Time::SetFixedDeltaTime(0.02f * s);
    }).SetIgnoreTimeScale();
    // One frame is 0.02 s of a 0.1 s ramp, which leaves the speed strictly between its two ends.
    // The asserts below make sure of that, since a ramp that had not begun or had already ended
    // would prove nothing.
    engine.Frame();
    const float leftAt = Time::timeScale();
    ASSERT_GT(leftAt, 0.1f);
    ASSERT_LT(leftAt, 1.0f);

    // A second tween that has nothing to do with the speed shows that the single-mode load clears
    // everything, not just the ramp. Its 5 s delay is far longer than the test runs.
    Tweener::DelayedCall(nullptr, 5, [] {});
    manager.LoadCurrentLevel(LoadSceneMode::Additive);
    EXPECT_EQ(tweens.count(), 2u) << "an additive load keeps the tweens";
    EXPECT_EQ(Time::timeScale(), leftAt) << "and the ramp goes on";
    EXPECT_FALSE(LevelManager::hasLoaded);

    manager.LoadCurrentLevel(LoadSceneMode::Single);
    // Checked before any frame runs: the tweens go and the speed returns within the call, not when
    // the scene switches.
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    int loadedCalls = 0;
    // Both loads have been requested but no frame has run since, so this subscriber still hears
    // the end of each one.
    manager.newLevelLoaded.Add([&] { ++loadedCalls; });
    // Five frames cover 0.1 s, more than the ramp had left, so a surviving ramp would have pulled
    // the speed down again by now.
    engine.RunFrames(5);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(loadedCalls, 2) << "each load reports its own end";
    EXPECT_TRUE(LevelManager::hasLoaded);
}

// No frame is run here: the build count rises inside each call, whereas LoadCurrentLevel needs
// later frames to finish. The manager is used again after the first single-mode load, so it has to
// outlive the scene it was made in.
TEST_F(LevelManagerTest, RestartAndLoadLevelReplaceTheSceneAtOnce) {
    LevelManager& manager = MakeLevelManager();
    manager.LoadLevel(1, LoadSceneMode::Single);
    EXPECT_EQ(gameBuilds, 1);
    Tweener::DelayedCall(nullptr, 5, [] {});
    manager.RestartLevel();
    EXPECT_EQ(gameBuilds, 2);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(LevelManagerTest, ResetOfSavedDataGivesDefaultsAfterARestart) {
    LevelManager& manager = MakeLevelManager();
    manager.SetCurrentLevel(6);
    manager.SetCoins(70);
    InventoryData::SetVibration(false);
    // The third entry is the vibration setting, so the reset below has to clear more than level
    // and coins.
    ASSERT_EQ(OnDisk().size(), 3u);

    manager.ResetSavedData();
    EXPECT_THAT(OnDisk(), IsEmpty());

    // A new process: the store reopened from disk and a fresh manager.
    DestroyImmediate(manager.object());
    LevelManager::ResetForTests();
    // Replacing the store drops its values in memory, so the new manager can only see what the
    // file holds.
    PrefsStore::Install(std::make_unique<PrefsStore>(folder.path()));
    LevelManager& restarted = MakeLevelManager();
    EXPECT_EQ(restarted.CurrentLevel(), 1);
    EXPECT_EQ(restarted.Coins(), 0);
    EXPECT_TRUE(InventoryData::Vibration());
}

}  // namespace
}  // namespace skewer::test
