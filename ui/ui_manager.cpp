#include "ui/ui_manager.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "level_flow/game_manager.h"
#include "level_flow/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/ui/ui_tweens.h"

namespace skewer {
namespace {

std::string LevelLabel(int level) {
    return "LEVEL " + std::to_string(level);
}

}  // namespace

void UIManager::OnFlowCreated() {
    Instance = this;
}

int UIManager::Coins() const {
    return LevelManager::Instance->Coins();
}

void UIManager::SetCoins(int coins) {
    LevelManager::Instance->SetCoins(coins);
    coinsText->text = std::to_string(coins);
}

void UIManager::OnStart() {
    const Rect own = object().GetComponent<RectTransform>()->rect();
    screen = {own.width, own.height};
    coinsText->text = std::to_string(Coins());
    LevelManager& levels = *LevelManager::Instance;
    levelText->text = LevelLabel(levels.CurrentLevel());
    levels.OnLevelChanged.Add(this, &UIManager::OnLevelChanged);

    // The hand swings to where rightPoint is now and back, without end. It is driven through
    // its anchored position, which is what the layout keeps.
    RectTransform& hand = *handImage;
    UiTweens::MoveAnchored(hand, hand.AnchoredPositionFor(rightPoint->position()), kHandSwingTime)
        .SetLoopPingPong();

    playButton->onClick.Add(this, &UIManager::PlayButtonHandler);
    nextLevelButton->onClick.Add(this, &UIManager::NextLevelClicked);
    restartLevelButton->onClick.Add(this, &UIManager::RestartLevelClicked);

    winPanel->TogglePanel(0, false);
    losePanel->TogglePanel(0, false);
    mainMenuPanel->TogglePanel(0, false);
    leftRightPanel->SetActive(false);
}

void UIManager::OnLevelChanged(int level) {
    levelText->text = LevelLabel(level);
}

void UIManager::SubscribeToGameManagerEvents() {
    GameManager::Instance->OnLevelComplete.Add(this, &UIManager::OnLevelComplete);
}

void UIManager::PlayButtonHandler() {
    LevelManager::isFirstStart = false;
    playButton->SetInteractable(false);
    ingamePanel->TogglePanel(ingamePanel->TransitionTime(), true);
    Ref<UIManager> self = this;
    auto finish = [self] {
        if (!self) return;
        self->playButton->SetInteractable(true);
        if (GameManager* game = GameManager::Instance.get();
            game && game->OnLevelStart.HasSubscribers())
            game->OnLevelStart.Invoke();
    };
    // A main menu that closes at once returns no handle: then the flow's first stage is
    // already over, and its end runs now.
    TweenHandle closing = mainMenuPanel->TogglePanel(mainMenuPanel->TransitionTime(), false);
    if (closing)
        closing.SetOnComplete(finish);
    else
        finish();
}

void UIManager::NextLevelClicked() {
    nextLevelButton->SetInteractable(false);
    LevelManager& levels = *LevelManager::Instance;
    levels.SetCurrentLevel(levels.CurrentLevel() + 1);
    levels.newLevelLoaded.Add(this, &UIManager::NextLevelButtonHandler);
    Ref<UIManager> self = this;
    FadeOut().SetOnComplete([self] {
        if (!self) return;
        self->ingamePanel->TogglePanel(0, true);
        self->winPanel->TogglePanel(0, false);
        self->nextLevelButton->SetInteractable(true);
        LevelManager::Instance->LoadCurrentLevel(LoadSceneMode::Single);
    });
}

void UIManager::RestartLevelClicked() {
    restartLevelButton->SetInteractable(false);
    LevelManager::Instance->newLevelLoaded.Add(this, &UIManager::NextLevelButtonHandler);
    Ref<UIManager> self = this;
    FadeOut().SetOnComplete([self] {
        if (!self) return;
        self->ingamePanel->TogglePanel(0, true);
        self->losePanel->TogglePanel(0, false);
        self->restartLevelButton->SetInteractable(true);
        LevelManager::Instance->LoadCurrentLevel(LoadSceneMode::Single);
    });
}

void UIManager::NextLevelButtonHandler() {
    LevelManager::Instance->newLevelLoaded.Remove(this, &UIManager::NextLevelButtonHandler);
    FadeIn();
}

TweenHandle UIManager::FadeOut() {
    return UiTweens::Fade(*fadeImage, 1, kFadeTime).SetEase(TweenEase::InOutSine);
}

TweenHandle UIManager::FadeIn() {
    return UiTweens::Fade(*fadeImage, 0, kFadeTime).SetEase(TweenEase::InOutSine);
}

void UIManager::OnLevelComplete(bool win) {
    if (win) {
        levelClearedText->text = LevelLabel(LevelManager::Instance->CurrentLevel()) + " CLEARED";
        winPanel->TogglePanel(winPanel->TransitionTime(), true);
    } else {
        losePanel->TogglePanel(losePanel->TransitionTime(), true);
    }
    ingamePanel->TogglePanel(ingamePanel->TransitionTime(), false);
}

void UIManager::OpenWinPanel() {
    winPanel->TogglePanel(winPanel->TransitionTime(), true);
}

void UIManager::CloseWinPanel() {
    winPanel->TogglePanel(winPanel->TransitionTime(), false);
}

TweenHandle UIManager::moveTo(RectTransform& rt, Vec2 targetPos, float transitionTime) {
    return UiTweens::MoveAnchored(rt, targetPos, transitionTime);
}

void UIManager::ShowLeftRightControl() {
    StartRoutine(*this, LeftRightRoutine());
}

Routine UIManager::LeftRightRoutine() {
    leftRightPanel->SetActive(true);
    while (!Input::GetPointerDown()) co_await NextFrame{};
    leftRightPanel->SetActive(false);
}

TweenHandle UIManager::CoinsAnimHandler(int coinsToAdd, int imagesToSpawn,
                                        SceneObject& coinsImageObject) {
    float largestDelay = std::numeric_limits<float>::lowest();
    const Ref<SceneObject> coinTemplate = coinsImageObject;
    Ref<UIManager> self = this;
    for (int i = 0; i < imagesToSpawn; ++i) {
        const float delay = Random::Range(0.0f, 0.3f);
        largestDelay = std::max(largestDelay, delay);
        Tweener::DelayedCall(nullptr, delay, [self, coinTemplate] {
            if (self) self->SpawnCoin(coinTemplate);
        });
    }
    // With no coin there is no delay to wait for: the balance is set at once.
    const float countUp = imagesToSpawn > 0 ? largestDelay + 1 : 0;

    // Shared by the count-up's steps: the last whole value seen and the last one saved.
    struct CountUp {
        int newVal;
        int lastCoin;
    };
    const int start = Coins();
    auto state = std::make_shared<CountUp>(CountUp{start, start});
    return Tweener::Value(&coinsText->object(), static_cast<float>(start),
                          static_cast<float>(start + coinsToAdd), countUp,
                          [self, state](float val) {
                              state->newVal = static_cast<int>(val);  // toward zero
                              if (state->newVal == state->lastCoin || !self) return;
                              state->lastCoin = state->newVal;
                              self->SetCoins(state->newVal);
                          });
}

void UIManager::SpawnCoin(const Ref<SceneObject>& templateObject) {
    SceneObject* original = templateObject.get();
    if (!original || !coinsText) return;
    SceneObject& clone = Instantiate(*original, original->parent());
    auto* rt = clone.GetComponent<RectTransform>();
    RectTransform& label = *coinsText->object().GetComponent<RectTransform>();
    rt->SetParent(&label, true);
    clone.SetActive(true);

    // Both axes spread by a third of the screen's width, in pixels.
    const Vec2 at = rt->anchoredPosition;
    const float w = static_cast<float>(Screen::width() / 3);
    const Vec2 burst{Random::Range(at.x - w, at.x + w), Random::Range(at.y - w, at.y + w)};
    Ref<UIManager> self = this;
    Ref<RectTransform> coin = rt;
    moveTo(*rt, burst, 0.3f).SetEase(TweenEase::OutBack).SetOnComplete([self, coin] {
        if (!self || !coin || !self->coinsText) return;
        Tweener::Scale(coin->object(), Vec3(0.3f), 0.5f);
        const Vec2 target =
            self->coinsText->object().GetComponent<RectTransform>()->anchoredPosition;
        self->moveTo(*coin, target, 0.5f).SetEase(TweenEase::InBack).SetOnComplete([coin] {
            if (coin) Destroy(coin->object());
        });
    });
}

}  // namespace skewer
