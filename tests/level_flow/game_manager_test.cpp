// GameManager: the level-object cycle, the level start, the order of the level-end subscribers,
// the vibration throttle in game time, and the clips.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "level_flow/game_manager.h"
#include "level_flow/inventory_data.h"
#include "level_flow_test_support.h"
#include "platform/core/log.h"

namespace skewer::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Notes whether the components of its level object were created.
class Probe : public ComponentOf<Probe> {
  public:
    // Stays false on a level object whose components were never created, which lets a test tell a
    // level that was never shown from one that was shown.
    bool created = false;
    void OnCreated() override { created = true; }
};

// Each game scene holds one GameManager and three level objects, so saved levels repeat with a
// period of three. The tests open it with OpenGame and then run a frame when they need the manager
// started; between the two they can still add subscribers or change settings.
class GameManagerTest : public LevelFlowTest {
  protected:
    GameManagerTest() {
        gameScene = [this] {
            // The scene can be built several times in one test, so the list is emptied first and
            // then matches only the newest scene.
            levelObjects.clear();
            auto& manager = CreateObject("game").AddComponent<GameManager>();
            for (int i = 0; i < 3; ++i) {
                SceneObject& level = CreateObject("level" + std::to_string(i));
                level.AddComponent<Probe>();
                // Both lists get the objects in the same order, so an index into levelObjects is
                // also an index into manager.levels.
                manager.levels.push_back(level);
                levelObjects.push_back(level);
            }
        };
    }

    /// Opens the game scene at once; its GameManager is created, not yet started.
    GameManager& OpenGame() {
        // The returned reference is good only until the next load, which destroys this scene's
        // manager.
        engine.scenes().Load(1);
        return *GameManager::Instance;
    }

    /// Returns the indices of the active level objects.
    [[nodiscard]] std::vector<int> ActiveLevels() const {
        std::vector<int> active;
        for (size_t i = 0; i < levelObjects.size(); ++i)
            if (levelObjects[i]->activeSelf()) active.push_back(static_cast<int>(i));
        return active;
    }

    // Held as Ref because a later load destroys the objects while the list still names them.
    std::vector<Ref<SceneObject>> levelObjects;
};

// The index is (level - 1) modulo the count, wrapped to stay non-negative. INT_MAX - 1 leaves 2
// when divided by 4. INT_MIN - 1 wraps to 3, and computing it in plain int would overflow. With
// one object each level gives 0.
TEST(LevelObjectIndexTest, MapsEveryLevelNumberIntoRange) {
    EXPECT_EQ(LevelObjectIndex(INT_MAX, 4), 2);
    EXPECT_EQ(LevelObjectIndex(INT_MIN, 4), 3);
    EXPECT_EQ(LevelObjectIndex(-5, 1), 0);
}

TEST_F(GameManagerTest, SavedLevelChoosesTheOnlyActiveLevelObjectInACycle) {
    struct Case {
        int level;
        int index;
    };
    // With three objects, level 4 gives 3 mod 3 = 0 and level 7 gives 6 mod 3 = 0. Level 0 gives
    // -1, which wraps to 2, and level -1 gives -2, which wraps to 1.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {7, 0}, {0, 2}, {-1, 1}};
    LevelManager& progress = MakeLevelManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        progress.SetCurrentLevel(c.level);
        // A Ref reads as empty once its target is destroyed, so it can be checked after the load,
        // where a plain pointer would dangle.
        Ref<GameManager> previous = GameManager::Instance;
        GameManager& manager = OpenGame();
        EXPECT_FALSE(previous) << "the old scene's manager is gone";
        EXPECT_THAT(ActiveLevels(), ElementsAre(c.index));
        EXPECT_EQ(&manager.CurrentLevel(), levelObjects[c.index].get());
        // Levels 4 and 7 show the same object as level 1 but are not the first time, so the answer
        // must come from the level number and not from the index.
        EXPECT_EQ(manager.IsFirstTime(), c.level == 1);
        for (size_t i = 0; i < levelObjects.size(); ++i)
            EXPECT_EQ(levelObjects[i]->GetComponent<Probe>()->created, int(i) == c.index)
                << "only the shown level's components are created, level object " << i;
    }
}

TEST_F(GameManagerTest, ASecondManagerInTheSameSceneDestroysItsOwnObject) {
    GameManager& manager = OpenGame();
    SceneObject& extra = CreateObject("extra");
    // The extra manager gets the same level list, so the last check would notice if it had changed
    // which level is active before going away.
    extra.AddComponent<GameManager>().levels = manager.levels;
    // The plain reference `extra` dangles once the frame has destroyed the object; only this Ref
    // may be used afterwards.
    Ref<SceneObject> extraRef = extra;
    engine.Frame();
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(GameManager::Instance.get(), &manager);
    EXPECT_THAT(ActiveLevels(), ElementsAre(0));
}

// Covers the setting absent, on and off, with and without an InventoryData in the scene. An absent
// setting counts as on in both situations. The -1 in the trace message stands for "nothing
// stored".
TEST_F(GameManagerTest, LevelStartMakesTheVibrationBackEndOnlyWhenTheSettingReadsOn) {
    struct Case {
        bool inventory;
        std::optional<int> stored;
        bool backEnd;
    };
    const Case cases[] = {{false, std::nullopt, true},
                          {false, 1, true},
                          {false, 0, false},
                          {true, std::nullopt, true},
                          {true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "inventory " << c.inventory << ", stored " << c.stored.value_or(-1));
        // The vibrator is static and outlives a pass, so a back end left by the previous case
        // would make the next one look switched on.
        HapticFeedback::vibrator.reset();
        PrefsStore::Current().DeleteAll();
        // Must be stored before the scene is opened and the frame is run, because the level start
        // reads it then.
        if (c.stored) PrefsStore::Current().SetInt("Vibration", *c.stored);
        Ref<SceneObject> inventory;
        if (c.inventory) inventory = CreateObject("inventory");
        if (inventory) inventory->AddComponent<InventoryData>();
        OpenGame();
        // OpenGame only creates the manager; the back end is decided when this first frame starts
        // it.
        engine.Frame();
        EXPECT_EQ(HapticFeedback::vibrator != nullptr, c.backEnd);
        // Removed at once so that the next case begins without an InventoryData left over from
        // this one.
        if (inventory) DestroyImmediate(*inventory);
    }
}

// Two pulses need at least 0.1 s of scaled time between them. Frames last 0.05 s, so two frames
// between calls are just enough and one is not. At time scale 0.1 a frame adds 0.005 s: 10 frames
// make 0.05 s and the second call is dropped, while 30 make 0.15 s and it passes.
TEST_F(GameManagerTest, VibrationsAreThrottledInScaledGameTime) {
    struct Case {
        const char* name;
        float timeScale;
        int framesBefore;  // 0.05 s of real time each
        int framesBetween;
        int pulses;
    };
    const Case cases[] = {
        {"within the first 0.1 s", 1, 1, 0, 0},
        {"0.05 s apart", 1, 3, 1, 1},
        {"exactly the interval apart", 1, 3, 2, 2},
        {"0.15 s apart", 1, 3, 3, 2},
        {"slow motion, 0.5 s of real time apart", 0.1f, 30, 10, 1},
        {"slow motion, 1.5 s of real time apart", 0.1f, 30, 30, 2},
    };
    engine.SetFixedFrameTime(0.05f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        // The recorded vibrations add up over the cases, so each case counts only those after this
        // mark.
        const size_t before = PluginVibrations().size();
        GameManager& manager = OpenGame();
        // In the first case only 0.05 s has passed here, and neither call gives a pulse: the
        // throttle holds even before any vibration has been made. The other cases wait at least
        // 0.15 s of scaled time so that their first call passes.
        engine.RunFrames(c.framesBefore);
        manager.Vibrate();
        engine.RunFrames(c.framesBetween);
        manager.Vibrate();
        const std::vector<std::vector<int>> all = PluginVibrations();
        EXPECT_EQ(all.size() - before, static_cast<size_t>(c.pulses));
        for (size_t i = before; i < all.size(); ++i) EXPECT_THAT(all[i], ElementsAre(30, 160));
    }
}

TEST_F(GameManagerTest, LevelEndRunsTheScreenFlowFirstThenReportsWithTheLevelOfTheMoment) {
    LevelManager& progress = MakeLevelManager();
    progress.SetCurrentLevel(7);
    std::vector<std::string> journal;
    auto& screens = CreateObject("screens").AddComponent<FakeScreenFlow>();
    // Noting how many reports exist when the screen flow is called reveals the order: 0 on the
    // first call means that it ran before the manager's own report.
    screens.onLevelComplete = [&](bool win) {
        journal.push_back(
            fmt::format("screen {} after {} reports", win, analytics->events().size()));
    };
    GameManager& manager = OpenGame();
    // The manager subscribes the screen flow when it starts, so this frame must run before
    // OnLevelComplete is invoked.
    engine.Frame();
    EXPECT_EQ(screens.subscribeCalls, 1);

    // Created after the start, so the log holds only what the two level ends write; of these, only
    // the failed one writes a debug line.
    LogCapture log;
    manager.OnLevelComplete.Invoke(true);
    // The level changes between the two invocations without a new scene. The second report must
    // say 8, which shows that the level is read at the time of the event and not stored at the
    // start. A win reports 3 stars and a fail 0.
    progress.SetCurrentLevel(8);
    manager.OnLevelComplete.Invoke(false);
    EXPECT_THAT(journal,
                ElementsAre("screen true after 0 reports", "screen false after 1 reports"));
    EXPECT_THAT(analytics->events(),
                ElementsAre(ProgressionEvent{ProgressionStatus::Complete, {"7", "3"}},
                            ProgressionEvent{ProgressionStatus::Fail, {"8", "0"}}));
    EXPECT_THAT(log.debug(), ElementsAre("Fail : Level_8 Stars_0"));
}

// A reloaded scene brings a second screen flow; it never takes over, whatever it does in its
// own creation, and the next GameManager still subscribes the first one.
TEST_F(GameManagerTest, ASecondScreenFlowDestroysItselfAndTheFirstKeepsServing) {
    MakeLevelManager();
    auto& first = CreateObject("screens").AddComponent<FakeScreenFlow>();
    auto& second = CreateObject("screens again").AddComponent<FakeScreenFlow>();
    EXPECT_EQ(ScreenFlow::Instance.get(), &first);
    EXPECT_EQ(first.flowCreatedCalls, 1);
    EXPECT_EQ(second.flowCreatedCalls, 0);
    // Destruction is only queued, so `second` can still be read here, but not after a frame has
    // run.
    EXPECT_TRUE(second.object().isDestroyQueued());
    // Being persistent is what carries the first screen flow through the scene load below.
    EXPECT_TRUE(first.object().isPersistent());

    OpenGame();
    engine.Frame();
    EXPECT_EQ(ScreenFlow::Instance.get(), &first);
    EXPECT_EQ(first.subscribeCalls, 1);
}

TEST_F(GameManagerTest, WithoutAScreenFlowTheLevelEndIsStillReported) {
    PrefsStore::Current().SetInt("currentLevel", 4);  // no LevelManager: the stored level
    GameManager& manager = OpenGame();
    // The start must get through without a screen flow to subscribe, and still connect the
    // manager's own report.
    engine.Frame();
    ASSERT_FALSE(ScreenFlow::Instance);
    manager.OnLevelComplete.Invoke(true);
    EXPECT_THAT(analytics->events(),
                ElementsAre(ProgressionEvent{ProgressionStatus::Complete, {"4", "3"}}));
}

TEST_F(GameManagerTest, LevelStartIsReportedOnlyBeforeTheFirstFrameAndOnlyWithASubscriber) {
    MakeLevelManager().SetCurrentLevel(5);
    GameManager& quiet = OpenGame();
    engine.Frame();
    EXPECT_THAT(analytics->events(), IsEmpty()) << "no subscriber, no report";
    // The single subscriber is the manager's own report, as no screen flow exists in this test.
    EXPECT_EQ(quiet.OnLevelComplete.Count(), 1);

    GameManager& manager = OpenGame();
    std::vector<size_t> reportsSeen;
    // Has to be added between the load and the first frame, because the start checks for
    // subscribers during that frame.
    manager.OnLevelStart.Add([&] { reportsSeen.push_back(analytics->events().size()); });
    engine.Frame();
    // The subscriber saw one event already recorded, so the report was made before it was called.
    EXPECT_THAT(reportsSeen, ElementsAre(1u)) << "the report comes before the subscribers";
    EXPECT_THAT(analytics->events(),
                ElementsAre(ProgressionEvent{ProgressionStatus::Start, {"5"}}));

    manager.OnLevelStart.Invoke();  // as the screen flow does when the player presses play
    EXPECT_EQ(analytics->events().size(), 1u);
    EXPECT_EQ(reportsSeen.size(), 2u);
}

TEST_F(GameManagerTest, ClipsPlayAsOneShotEffectsAndCriesArePickedFromTheWholeList) {
    SoundManager& sound = MakeSoundManager(2);
    GameManager& manager = OpenGame();
    manager.npcCryingClips = {MakeClip("cry0"), MakeClip("cry1"), MakeClip("cry2")};
    manager.shieldImpactClip = MakeClip("shield");
    manager.bodyFallClip = MakeClip("fall");
    const auto played = [&] {
        // nextEffectSource is the index for the next clip. With two sources taking turns, the
        // other index is the one that has just played; this shortcut does not hold for any other
        // number of sources.
        const int used = sound.nextEffectSource() == 0 ? 1 : 0;  // the source just used
        const AudioSource& source = *sound.EffectsSources[used];
        EXPECT_FALSE(source.loop());
        return source.clip()->name();
    };

    std::set<std::string> cries;
    // With three equally likely clips, the chance that 60 picks miss one of them is below one in a
    // billion, so a failure here points to the choice of clip rather than to bad luck.
    for (int i = 0; i < 60; ++i) {
        manager.PlayNpcCryingClip();
        cries.insert(played());
    }
    // A std::set is sorted and free of duplicates, so this compares which cries were heard, not
    // their order.
    EXPECT_THAT(cries, ElementsAre("cry0", "cry1", "cry2"));
    manager.PlayShieldImpactClip();
    EXPECT_EQ(played(), "shield");
    manager.PlayBodyFallClip();
    EXPECT_EQ(played(), "fall");

    DestroyImmediate(sound.object());
    manager.PlayBodyFallClip();  // no SoundManager: nothing plays
    EXPECT_EQ(audio.backend().voiceCount(), 0u);
}

}  // namespace
}  // namespace skewer::test
