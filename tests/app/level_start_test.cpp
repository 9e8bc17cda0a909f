// The start of a level in the whole game with its screens, played through the scripted pointer
// as a person plays it: the level waits for the first press once the screen has cleared, and a
// press that began while a screen was in the way (the main menu leaving, the fade-in after
// Retry) is not lost: the finger down when play becomes live holds the spear.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "combat/player_controller.h"
#include "combat/spear.h"
#include "content/level_start_gate.h"
#include "level_flow/game_manager.h"
#include "level_flow/level_manager.h"
#include "level_flow/sound_manager.h"
#include "platform/services/path_walker.h"
#include "platform/ui/rect_transform.h"
#include "tests/app/short_level.h"
#include "tests/level_flow/level_flow_test_support.h"
#include "ui/body_counter.h"
#include "ui/run_progress.h"
#include "ui/shield_hint.h"
#include "ui/ui_manager.h"

namespace skewer::test {
namespace {

// The whole game, headless at 60 frames a second, with its screens and a scripted pointer.
class LevelStartTest : public ::testing::Test {
  protected:
    // Opens the game on a level with `npcs` (as the short level takes them).
    void Open(const std::string& npcs) {
        std::ofstream(content.path() / "01.json") << ShortLevel(npcs);
        session = std::make_unique<app::GameSession>(
            app::GameSessionSettings{.content = content.path(), .results = &out});
        std::ostringstream errors;
        ASSERT_TRUE(session->Load(errors)) << errors.str();
        services = std::make_unique<EngineServices>(ServiceOptions{}, nullptr);
        engine = std::make_unique<Engine>(EngineSettings{.seed = 3, .fixedFrameTime = 1 / 60.0f});
        services->Register(*engine);
        session->Start(*engine, *services);
        pointer = &static_cast<ScriptedPointer&>(services->input.source());
        Run(5);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine->Frame();
    }
    static Vec2 At(const Component& c) {
        return Vec2(c.object().GetComponent<RectTransform>()->position());
    }
    void Tap(Vec2 at) {
        pointer->Press(at);
        Run(1);
        pointer->Release();
        Run(1);
    }
    // Runs until `done` or `frames` have run; returns whether it came.
    template <class F>
    bool RunUntil(F done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine->Frame();
        }
        return done();
    }
    static bool PosedAs(const SceneObject& object, const Transform& marker) {
        const Transform& t = object.transform();
        return glm::distance(t.localPosition(), marker.localPosition()) < 1e-3f &&
               std::abs(glm::dot(t.localRotation(), marker.localRotation())) > 1 - 1e-4f;
    }
    // True when the hero holds the spear forward, its stance tweens ended.
    static bool HoldsTheSpear() {
        const PlayerController* p = PlayerController::Instance.get();
        return p && p->spear() && PosedAs(p->spear()->object(), *p->spearNormalTransform);
    }
    static float Distance() {
        const PlayerController* p = PlayerController::Instance.get();
        return p && p->walker ? p->walker->distance() : -1;
    }
    static bool StartLineShows() {
        const SceneObject* line = UIManager::Instance->startPrompt.get();
        return line && line->activeInHierarchy();
    }

    TempFolder data{"skewer-start-data"}, content{"skewer-start-levels"};
    InstalledGameServices installed{data.path()};
    std::ostringstream out;
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<EngineServices> services;
    std::unique_ptr<Engine> engine;
    ScriptedPointer* pointer = nullptr;
    const Vec2 road{270, 300};  // a place on the road, clear of every button
};

// After play, the level waits under its start line: the hero stands until the first press,
// which starts the run and holds the spear.
TEST_F(LevelStartTest, TheLevelWaitsForTheFirstPressAfterTheScreenHasCleared) {
    Open(R"({ "position": [0, 0, 10] })");
    UIManager& screens = *UIManager::Instance;
    ASSERT_TRUE(screens.mainMenuPanel->isOpen);
    EXPECT_FALSE(StartLineShows()) << "not under the menu";
    Tap(At(*screens.playButton));
    ASSERT_TRUE(RunUntil([] { return UIManager::Instance->ScreenClear(); }, 120));
    Run(120);  // two seconds of waiting
    EXPECT_TRUE(StartLineShows());
    EXPECT_EQ(Distance(), 0) << "the hero stands";
    EXPECT_TRUE(screens.leftRightPanel->activeSelf()) << "level 1 shows the steering hint";
    pointer->Press(road);
    Run(30);
    EXPECT_FALSE(StartLineShows());
    EXPECT_GT(Distance(), 2) << "running";
    EXPECT_TRUE(HoldsTheSpear());
}

// A press that begins while the main menu slides away is taken by the menu; it is not lost:
// held on, it holds the spear once play is live, and the level is won with the body.
TEST_F(LevelStartTest, APressWhileTheMenuClosesHoldsTheSpearWhenPlayIsLive) {
    Open(R"({ "position": [0, 0, 10] })");
    Tap(At(*UIManager::Instance->playButton));
    Run(5);
    ASSERT_TRUE(UIManager::Instance->mainMenuPanel->object().activeSelf()) << "still leaving";
    pointer->Press(road);  // and held
    Run(1);
    EXPECT_FALSE(Input::GetPointer()) << "the menu took it";
    ASSERT_TRUE(RunUntil([] { return Distance() > 0; }, 120))
        << "live at once, with the finger down";
    Run(30);
    EXPECT_TRUE(HoldsTheSpear());
    ASSERT_TRUE(RunUntil([this] { return !out.str().empty(); }, 600));
    EXPECT_THAT(out.str(), testing::StartsWith("level 1 won bodies=1 "));
}

// A press that begins during the fade-in after Retry is taken by the fade; held on, it holds
// the spear once play is live.
TEST_F(LevelStartTest, APressDuringTheFadeInAfterRetryHoldsTheSpearWhenPlayIsLive) {
    Open(R"({ "position": [0, 0, 10], "big": true })");
    Tap(At(*UIManager::Instance->playButton));
    ASSERT_TRUE(RunUntil([] { return UIManager::Instance->ScreenClear(); }, 120));
    pointer->Press(road);  // the spear meets the big one: lost
    ASSERT_TRUE(RunUntil([] { return UIManager::Instance->losePanel->isOpen; }, 600));
    pointer->Release();
    Run(120);  // the card and its retry button have come in
    Tap(At(*UIManager::Instance->restartLevelButton));
    UIManager& screens = *UIManager::Instance;
    ASSERT_TRUE(RunUntil([&] { return screens.fadeImage->color.a >= 1; }, 120)) << "faded out";
    ASSERT_TRUE(RunUntil([&] { return screens.fadeImage->color.a < 0.9f; }, 120)) << "fading in";
    ASSERT_GT(screens.fadeImage->color.a, 0.2f) << "still fading in";
    pointer->Press(road);  // and held
    Run(1);
    EXPECT_FALSE(Input::GetPointer()) << "the fade took it";
    ASSERT_TRUE(RunUntil([] { return Distance() > 0; }, 120))
        << "live at once, with the finger down";
    Run(30);
    EXPECT_TRUE(HoldsTheSpear());
}

// The lose card's tip says what to do about what lost the level: a big one that met the spear
// (lift the finger for the shield), or a throw with nothing on the spear (hold to skewer).
struct LoseTipCase {
    const char* name;
    const char* npcs;
    bool hold;  // the finger stays down for the run
    const char* tip;
};

void PrintTo(const LoseTipCase& c, std::ostream* os) {
    *os << c.name;
}

class LoseTipTest : public LevelStartTest, public ::testing::WithParamInterface<LoseTipCase> {};

TEST_P(LoseTipTest, TheLoseCardsTipFitsWhatLostTheLevel) {
    const LoseTipCase& c = GetParam();
    Open(c.npcs);
    Tap(At(*UIManager::Instance->playButton));
    ASSERT_TRUE(RunUntil([] { return UIManager::Instance->ScreenClear(); }, 120));
    pointer->Press(road);
    if (!c.hold) {
        Run(2);
        pointer->Release();
    }
    ASSERT_TRUE(RunUntil([] { return UIManager::Instance->losePanel->isOpen; }, 900)) << out.str();
    EXPECT_EQ(UIManager::Instance->loseTipText->text, c.tip) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Losses, LoseTipTest,
    ::testing::Values(LoseTipCase{"KnockedOver", R"({ "position": [0, 0, 10], "big": true })", true,
                                  UIManager::kKnockedOverTip},
                      LoseTipCase{"EmptySpear",
                                  R"({ "position": [3.5, 0, 10], "detectionRadius": 0 })", false,
                                  UIManager::kEmptySpearTip}),
    [](const ::testing::TestParamInfo<LoseTipCase>& info) { return std::string(info.param.name); });

// Returns whether an effect source of the sound manager holds the clip named `name`.
bool SoundPlayed(const std::string& name) {
    for (const Ref<AudioSource>& source : SoundManager::Instance->EffectsSources)
        if (source && source->clip() && source->clip()->name() == name) return true;
    return false;
}

// What the player reads during a run: the bar fills as the hero runs along the path, and the
// counter counts the bodies on the spear, popping with each. The buttons click, and the win
// screen plays its sound.
TEST_F(LevelStartTest, TheRunShowsItsProgressAndItsBodiesAndTheScreensSound) {
    Open(R"({ "position": [0, 0, 8] }, { "position": [0, 0, 14] })");
    Tap(At(*UIManager::Instance->playButton));
    EXPECT_TRUE(SoundPlayed("ui_click"));
    ASSERT_TRUE(RunUntil([] { return UIManager::Instance->ScreenClear(); }, 120));
    std::vector<RunProgress*> bars;
    std::vector<BodyCounter*> counters;
    UIManager::Instance->object().GetComponentsInChildren(bars);
    UIManager::Instance->object().GetComponentsInChildren(counters);
    ASSERT_EQ(bars.size(), 1u);
    ASSERT_EQ(counters.size(), 1u);
    const RunProgress& bar = *bars[0];
    const BodyCounter& counter = *counters[0];
    pointer->Press(road);  // and held
    float shown = 0, mostPop = 0;
    for (int i = 0; i < 400 && (Distance() == 0 || PlayerController::Instance->enabled()); ++i) {
        Run(1);
        EXPECT_GE(bar.shown(), shown) << "the bar only grows";
        shown = bar.shown();
        EXPECT_NEAR(bar.fill->sizeDelta.x,
                    shown * bar.object().GetComponent<RectTransform>()->rect().width, 1e-3f);
        mostPop = std::max(mostPop, counter.transform().localScale().x);
    }
    Run(1);
    EXPECT_NEAR(bar.shown(), 1, 1e-4f) << "full at the end of the path";
    EXPECT_EQ(counter.shown(), 2u);
    EXPECT_EQ(counter.label->text, "2");
    EXPECT_GT(mostPop, 1.2f) << "each body pops the counter";
    ASSERT_TRUE(RunUntil([] { return UIManager::Instance->winPanel->isOpen; }, 300));
    EXPECT_TRUE(SoundPlayed("ui_win"));
}

// In the first levels the first big enemy says when to let go: the callout shows as it comes
// and goes once it is struck. Later levels leave it out.
TEST_F(LevelStartTest, TheFirstBigEnemyOfTheFirstLevelsSaysWhenToLetGo) {
    for (const int level : {2, 6}) {
        SCOPED_TRACE(level);
        PrefsStore::Current().SetInt(LevelManager::kLevelKey, level);
        Open(R"({ "position": [0, 0, 16], "big": true })");
        Tap(At(*UIManager::Instance->playButton));
        ASSERT_TRUE(RunUntil([] { return UIManager::Instance->ScreenClear(); }, 120));
        pointer->Press(road);
        Run(2);
        pointer->Release();  // shield up from the start
        std::vector<ShieldHint*> hints;
        UIManager::Instance->object().GetComponentsInChildren(hints);
        ASSERT_EQ(hints.size(), 1u);
        bool shown = false;
        for (int i = 0; i < 300; ++i) {
            Run(1);
            shown = shown || hints[0]->showing();
        }
        EXPECT_EQ(shown, level <= ShieldHint::kLastLevel);
        EXPECT_FALSE(hints[0]->showing()) << "gone once the big one is struck";
        EXPECT_FALSE(hints[0]->callout->activeSelf());
        ASSERT_TRUE(PlayerController::Instance) << "struck with the shield, not the spear";
        engine.reset();
        services.reset();
        session.reset();
        ResetLevelFlowStatics();
    }
}

}  // namespace
}  // namespace skewer::test
