// UIManager: start-up, the play, next-level and restart flows (labels, saved level, button
// disabling, the fade over time), the left/right hint and the coin reward count-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_flow_fixture.h"

namespace skewer::test {
namespace {

using UIManagerTest = UiFlowTest;

TEST_F(UIManagerTest, StartFillsTheLabelsClosesWinLoseAndMenuAndSwingsTheHand) {
    LevelManager::isFirstStart = false;
    PrefsStore::Current().SetInt(LevelManager::kCoinsKey, 42);
    UIManager& m = Start(7);
    EXPECT_EQ(UIManager::Instance.get(), &m);
    EXPECT_EQ(UIManager::screen, Vec2(540, 960));
    EXPECT_EQ(m.levelText->text, "LEVEL 7");
    EXPECT_EQ(m.coinsText->text, "42");
    for (const Ref<UIPanel>& p : {m.winPanel, m.losePanel, m.mainMenuPanel}) {
        EXPECT_FALSE(p->isOpen);
        EXPECT_FALSE(p->object().activeSelf());
    }
    EXPECT_TRUE(m.ingamePanel->isOpen);
    EXPECT_FALSE(m.leftRightPanel->activeSelf());
    LevelManager::Instance->SetCurrentLevel(9);
    EXPECT_EQ(m.levelText->text, "LEVEL 9");

    // The hand reaches the right point after 0.4 s and is back after 0.8 s.
    const Vec2 from = m.handImage->anchoredPosition;
    m.leftRightPanel->SetActive(true);
    const Vec3 right = m.rightPoint->position();
    Run(0.4f - 0.02f);  // the start frame already counted
    EXPECT_NEAR(glm::distance(m.handImage->position(), right), 0, 1e-2);
    Run(0.4f);  // back, give or take the one frame (5 units) where the turn falls
    EXPECT_NEAR(glm::distance(m.handImage->anchoredPosition, from), 0, 5.01f);
}

TEST_F(UIManagerTest, PlayOpensTheGameAndEndsItsFirstStageWithTheMenuOrAtOnce) {
    struct Case {
        const char* name;
        float menuTime;
        bool menuOpen;
        int framesUntilDone;  // frames after the click until the button works again
    };
    const Case cases[] = {
        {"menu slides away for 0.5 s", 0.5f, true, 25},
        {"menu already closed: the next update", 0.5f, false, 1},
        {"menu that closes at once: at once", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIManager& m = Start(1, c.menuTime);
        int starts = 0;
        GameManager::Instance->OnLevelStart.Add([&starts] { ++starts; });
        m.ingamePanel->TogglePanel(0, false);
        if (c.menuOpen) m.mainMenuPanel->TogglePanel(0, true);
        LevelManager::isFirstStart = true;

        m.playButton->onClick.Invoke();  // the button may sit on a closed menu
        EXPECT_FALSE(LevelManager::isFirstStart);
        EXPECT_TRUE(m.ingamePanel->isOpen);
        EXPECT_FALSE(m.mainMenuPanel->isOpen);
        for (int f = 0; f < c.framesUntilDone; ++f) {
            EXPECT_FALSE(m.playButton->interactable()) << "frame " << f;
            EXPECT_FALSE(m.playButton->Click());  // a second click does nothing
            EXPECT_EQ(starts, 0);
            engine.Frame();
        }
        EXPECT_TRUE(m.playButton->interactable());
        EXPECT_EQ(starts, 1);
        DestroyImmediate(m.object());
        DestroyImmediate(LevelManager::Instance->object());
    }
}

TEST_F(UIManagerTest, NextLevelSavesAtOnceFadesOutReloadsAndFadesBackIn) {
    UIManager& m = Start(7);
    GameManager::Instance->OnLevelComplete.Invoke(true);
    EXPECT_EQ(m.levelClearedText->text, "LEVEL 7 CLEARED");
    EXPECT_TRUE(m.winPanel->isOpen);
    EXPECT_TRUE(m.winPanel->object().activeSelf());
    EXPECT_FALSE(m.ingamePanel->isOpen);
    Run(0.6f);

    const Ref<GameManager> oldGame = GameManager::Instance;
    ASSERT_TRUE(m.nextLevelButton->Click());
    EXPECT_EQ(m.levelText->text, "LEVEL 8");
    EXPECT_EQ(OnDisk().at("currentLevel"), 8);
    EXPECT_FALSE(m.nextLevelButton->Click());
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 8);

    // Fade out: ease-in-out-sine over 0.4 s.
    Run(0.2f);
    EXPECT_NEAR(m.fadeImage->color.a, 0.5f, 1e-3);
    EXPECT_FALSE(m.nextLevelButton->interactable());
    Run(0.2f);
    EXPECT_EQ(m.fadeImage->color.a, 1);
    EXPECT_TRUE(m.nextLevelButton->interactable());
    EXPECT_TRUE(m.ingamePanel->isOpen);
    EXPECT_TRUE(m.ingamePanel->object().activeSelf());
    EXPECT_FALSE(m.winPanel->object().activeSelf());
    EXPECT_EQ(gameBuilds, 1);

    // Opaque until the new scene has loaded, then transparent over 0.4 s.
    while (!LevelManager::hasLoaded) {
        EXPECT_EQ(m.fadeImage->color.a, 1);
        engine.Frame();
    }
    EXPECT_EQ(gameBuilds, 2);
    EXPECT_FALSE(oldGame);
    EXPECT_NE(GameManager::Instance.get(), nullptr);
    Run(0.2f);
    EXPECT_NEAR(m.fadeImage->color.a, 0.5f, 0.1f);
    Run(0.2f);
    EXPECT_EQ(m.fadeImage->color.a, 0);

    // The fade-in handler ran once: a later reload leaves the fade alone.
    m.fadeImage->color.a = 1;
    LevelManager::Instance->LoadCurrentLevel(LoadSceneMode::Single);
    Run(1);
    EXPECT_EQ(m.fadeImage->color.a, 1);
}

// The lose screen waits a second after the hero was knocked over, so that the fall is seen,
// and the in-game screen stays until it comes.
TEST_F(UIManagerTest, TheLoseScreenComesASecondAfterTheFall) {
    UIManager& m = Start(4);
    GameManager::Instance->OnLevelComplete.Invoke(false);
    Run(0.9f);
    EXPECT_FALSE(m.losePanel->isOpen);
    EXPECT_TRUE(m.ingamePanel->isOpen);
    Run(0.2f);
    EXPECT_TRUE(m.losePanel->isOpen);
    EXPECT_FALSE(m.ingamePanel->isOpen);
}

TEST_F(UIManagerTest, RestartKeepsTheLevelAndItsLabel) {
    UIManager& m = Start(4);
    GameManager::Instance->OnLevelComplete.Invoke(false);
    Run(1.1f);
    EXPECT_TRUE(m.losePanel->isOpen);
    EXPECT_FALSE(m.winPanel->isOpen);
    EXPECT_FALSE(m.ingamePanel->isOpen);
    Run(0.6f);
    ASSERT_TRUE(m.restartLevelButton->Click());
    EXPECT_FALSE(m.restartLevelButton->interactable());
    Run(0.4f);
    EXPECT_TRUE(m.restartLevelButton->interactable());
    EXPECT_FALSE(m.losePanel->object().activeSelf());
    EXPECT_TRUE(m.ingamePanel->isOpen);
    Run(1);
    EXPECT_EQ(gameBuilds, 2);
    EXPECT_EQ(m.fadeImage->color.a, 0);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 4);
    EXPECT_EQ(m.levelText->text, "LEVEL 4");
    EXPECT_EQ(OnDisk().at("currentLevel"), 4);
}

TEST_F(UIManagerTest, TapsDuringTheFadeDoNothingAndNeverReachTheGame) {
    UIManager& m = Start(2);
    GameManager::Instance->OnLevelComplete.Invoke(true);
    Run(0.6f);
    Tap({270, 300});  // the next-level button, through the pointer routing
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 3);
    Run(0.2f);
    // Opaque enough: a tap anywhere is the fade's, not the game's, and clicks nothing.
    pointer->Press({270, 300});
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown());
    pointer->Release();
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 3);
    Run(2);
    EXPECT_EQ(m.fadeImage->color.a, 0);
    pointer->Press({10, 10});  // transparent again: the game's
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
}

// The steering hint stays until it has been followed: the press that starts the level leaves
// it, a drag to the side takes it away, and so does a while of play with the finger down.
TEST_F(UIManagerTest, TheLeftRightHintGoesOnceTheFingerDragsSidewaysOrHasPlayedAWhile) {
    UIManager& m = Start();
    m.ShowLeftRightControl();
    EXPECT_TRUE(m.leftRightPanel->activeSelf());
    engine.RunFrames(5);
    pointer->Press({200, 300});
    engine.RunFrames(5);
    EXPECT_TRUE(m.leftRightPanel->activeSelf()) << "a press alone";
    pointer->MoveTo({200 + 0.04f * 540, 300});
    engine.Frame();
    EXPECT_TRUE(m.leftRightPanel->activeSelf()) << "not far enough yet";
    pointer->MoveTo({200 + 0.06f * 540, 300});
    engine.Frame();
    EXPECT_FALSE(m.leftRightPanel->activeSelf()) << "dragged to the side";
    pointer->Release();
    engine.Frame();

    m.ShowLeftRightControl();
    pointer->Press({200, 300});
    engine.RunFrames(195);  // 3.9 s held still
    EXPECT_TRUE(m.leftRightPanel->activeSelf());
    engine.RunFrames(10);
    EXPECT_FALSE(m.leftRightPanel->activeSelf()) << "4 s of play";
}

TEST_F(UIManagerTest, CoinsFlyToTheLabelWhileItCountsUpToTheSavedBalance) {
    PrefsStore::Current().SetInt(LevelManager::kCoinsKey, 10);
    UIManager& m = Start();
    SceneObject& label = m.coinsText->object();
    m.CoinsAnimHandler(25, 5, *m.coinImage);

    std::vector<int> shown;
    int mostCoins = 0;
    float lastCoinAt = -1, doneAt = -1;
    for (int f = 1; f <= 100; ++f) {
        engine.Frame();
        const int coins = static_cast<int>(label.childCount());
        if (coins > mostCoins) lastCoinAt = f * 0.02f;
        mostCoins = std::max(mostCoins, coins);
        const int value = std::stoi(m.coinsText->text);
        if (shown.empty() || shown.back() != value) shown.push_back(value);
        if (value == 35 && doneAt < 0) doneAt = f * 0.02f;
    }
    EXPECT_EQ(mostCoins, 5);              // all in flight together
    EXPECT_LE(lastCoinAt, 0.3f + 0.02f);  // each within 0.3 s
    EXPECT_EQ(label.childCount(), 0u);    // every clone flew in and was destroyed
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 35);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown.size(), 10u);  // counted through the whole numbers
    EXPECT_GE(doneAt, 1.0f);
    EXPECT_LE(doneAt, 1.3f + 0.02f);
    EXPECT_EQ(OnDisk().at("currentCoins"), 35);
    EXPECT_EQ(LevelManager::Instance->Coins(), 35);
}

}  // namespace
}  // namespace skewer::test
