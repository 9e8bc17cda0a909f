// Live reload: the game played headless through a session with a LevelWatcher on its content
// folder; level files are saved, broken, mended, added and removed while it runs, and the
// level on screen follows as a designer would expect.
#include "app/level_watcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "combat/npc.h"
#include "level_flow/game_manager.h"
#include "level_flow/level_manager.h"
#include "platform/render/null_render_backend.h"
#include "tests/app/short_level.h"
#include "tests/level_flow/level_flow_test_support.h"

namespace skewer::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Plays the game without its screens and tells versions of a level apart by their number of NPCs.
// A test writes its files, registers the services, calls Start, then changes files and runs frames
// for the watcher to notice.
class LevelWatcherTest : public ::testing::Test {
  protected:
    // The watcher was built on the session, so it goes first. The engine has been given the
    // watcher as a service, so no frame may run after this.
    ~LevelWatcherTest() override {
        watcher.reset();
        session.reset();
    }

    // Replaces the whole file and closes it before returning, so the next frame finds it complete.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(content.path() / name, std::ios::binary) << text;
    }
    // Places the NPCs one unit apart, going back from z = 30: Level(3) has them at 30, 29 and 28.
    static std::string Level(int npcs) {
        std::string list;
        for (int i = 0; i < npcs; ++i)
            list += (i ? ", " : "") + std::string(R"({ "position": [0, 0, )") +
                    std::to_string(30 - i) + " ] }";
        return ShortLevel(list);
    }

    // Starts the game on the folder's levels, with the watcher looking every frame.
    void Start() {
        // Needs at least the level files in place and the services registered with the engine,
        // neither of which it does itself.
        session.emplace(app::GameSessionSettings{.content = content.path(), .screens = false});
        std::ostringstream errors;
        ASSERT_TRUE(session->Load(errors)) << errors.str();
        session->Start(engine, services);
        // Made only once the session has loaded and started, since it works on that running
        // session.
        watcher.emplace(*session, services.renderer.get(),
                        app::LevelWatcherSettings{.pollSeconds = 0});
        engine.AddService(*watcher);
        // Half a second of game time, for the first level to come up before a test looks at it.
        Frames(30);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }
    // The NPCs of the level on screen.
    static size_t NpcsShown() {
        // Counts what is in the scene, not what the session has read; without a game manager the
        // count is 0.
        std::vector<Npc*> npcs;
        if (GameManager* game = GameManager::Instance.get())
            game->CurrentLevel().GetComponentsInChildren(npcs);
        return npcs.size();
    }
    static int LevelNumber() { return LevelManager::Instance->CurrentLevel(); }

    TempFolder data{"skewer-watch-data"};
    TempFolder content{"skewer-watch-levels"};
    InstalledGameServices installed{data.path()};
    EngineServices services{{}, nullptr};
    // The fixed seed and frame time make runs repeatable: 30 frames are half a second of game time
    // however fast the machine is.
    Engine engine{{.seed = 1, .fixedFrameTime = 1 / 60.0f}};
    // Optional because both are built in Start, after the test has written its files.
    std::optional<app::GameSession> session;
    std::optional<app::LevelWatcher> watcher;
};

TEST_F(LevelWatcherTest, SavingTheLevelOnScreenStartsItAgainAsSaved) {
    Write("01-a.json", Level(1));
    Write("02-b.json", Level(2));
    services.Register(engine);
    Start();
    ASSERT_EQ(NpcsShown(), 1u);
    Write("01-a.json", Level(3));
    Frames(30);
    EXPECT_EQ(NpcsShown(), 3u);
    EXPECT_EQ(watcher->reloads(), 1);
    // The session's own list has to follow as well as the scene.
    EXPECT_EQ(session->levels()[0].npcs.size(), 3u);
    // Touched but not changed: nothing happens.
    Write("01-a.json", Level(3));
    Frames(30);
    EXPECT_EQ(watcher->reloads(), 1);
}

TEST_F(LevelWatcherTest, AFaultyFileShowsItsFaultsAndKeepsTheLastGoodVersionUntilMended) {
    Write("01-a.json", Level(2));
    services.Register(engine);
    Start();
    EXPECT_TRUE(watcher->FaultLines().empty());
    // The comma after the 3 is the 24th character, the column the fault line must name.
    Write("01-a.json", R"({"format": 1, "path": 3,})");
    Frames(30);
    EXPECT_THAT(watcher->FaultLines(),
                ElementsAre(HasSubstr("01-a.json: not valid JSON at line 1, column 24: a comma "
                                      "after the last item"),
                            "01-a.json: the last good version plays until it is mended"));
    // A file that fails to parse is not counted as a reload, and the two NPCs of the earlier
    // version stay in the scene.
    EXPECT_EQ(watcher->reloads(), 0);
    EXPECT_EQ(NpcsShown(), 2u);
    // The faults are drawn over the game.
    services.renderer->beforeDraw.Invoke();
    EXPECT_FALSE(services.renderer->screen().empty());
    // Empties the screen by hand so that the last check sees only what the second beforeDraw call
    // adds.
    services.renderer->screen().Clear();

    Write("01-a.json", Level(1));
    Frames(30);
    EXPECT_TRUE(watcher->FaultLines().empty());
    EXPECT_EQ(NpcsShown(), 1u);
    // The mended file is the first reload counted, as the faulty one added nothing.
    EXPECT_EQ(watcher->reloads(), 1);
    services.renderer->beforeDraw.Invoke();
    EXPECT_TRUE(services.renderer->screen().empty()) << "nothing shown once mended";
}

TEST_F(LevelWatcherTest, AnotherLevelsFileIsReadForLaterAndTheLevelOnScreenPlaysOn) {
    Write("01-a.json", Level(1));
    Write("02-b.json", Level(2));
    services.Register(engine);
    Start();
    Write("02-b.json", Level(4));
    Frames(30);
    // The counter stays at 0 because the level on screen did not start again; the new version
    // shows only in the session's list below.
    EXPECT_EQ(watcher->reloads(), 0);
    EXPECT_EQ(NpcsShown(), 1u);
    ASSERT_EQ(session->levels().size(), 2u);
    EXPECT_EQ(session->levels()[1].npcs.size(), 4u);
}

TEST_F(LevelWatcherTest, AFileAddedOrRemovedBeforeItKeepsTheLevelOnScreen) {
    Write("02-b.json", Level(2));
    Write("03-c.json", Level(3));
    services.Register(engine);
    // Levels are numbered from 1 in file name order. With two files, number 2 is 03-c.json, whose
    // three NPCs identify it in the checks below.
    PrefsStore::Current().SetInt(LevelManager::kLevelKey, 2);  // 03-c.json
    Start();
    ASSERT_EQ(NpcsShown(), 3u);
    Write("01-a.json", Level(1));
    Frames(30);
    EXPECT_EQ(LevelNumber(), 3) << "03-c.json is now the third level";
    EXPECT_EQ(NpcsShown(), 3u);
    // With 02-b.json gone, 03-c.json moves from third place back to second, so the number must
    // drop while the same level stays on screen.
    std::filesystem::remove(content.path() / "02-b.json");
    Frames(30);
    EXPECT_EQ(LevelNumber(), 2);
    EXPECT_EQ(NpcsShown(), 3u);
    ASSERT_EQ(session->levels().size(), 2u);
    EXPECT_EQ(session->levels()[0].file, "01-a.json");
}

}  // namespace
}  // namespace skewer::test
