/*
 * Drives the screens around a level: labels, win and lose cards, coin count and the fades between
 * levels. Moving on or restarting fades out, swaps the panels behind the opaque image and loads
 * the level; newLevelLoaded then calls NextLevelButtonHandler, which fades back in. A win opens
 * its card at once and counts the reward later, while a loss waits before its card.
 * LevelManager::Instance must exist before OnStart. Delayed work holds a Ref to this object and
 * tests it, so a callback that runs after the object is gone does nothing.
 */
#include "ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "combat/player_controller.h"
#include "level_flow/game_manager.h"
#include "level_flow/level_manager.h"
#include "level_flow/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui_tweens.h"
#include "ui/pause_flow.h"

namespace skewer {
namespace {

std::string LevelLabel(int level) {
    return "LEVEL " + std::to_string(level);
}

// The lose card's tip for the level just lost. The player is no longer the Instance once a big
// NPC has knocked him over; a throw that fell short leaves him standing with its reason.
const char* LoseTip() {
    const PlayerController* player = PlayerController::Instance.get();
    if (!player) return UIManager::kKnockedOverTip;
    switch (player->lossReason()) {
        case LossReason::KnockedOver:
            return UIManager::kKnockedOverTip;
        case LossReason::EmptySpear:
            return UIManager::kEmptySpearTip;
        case LossReason::None:
            break;
    }
    return UIManager::kLoseTip;
}

}  // namespace

void UIManager::OnFlowCreated() {
    Instance = this;
}

int UIManager::Coins() const {
    return LevelManager::Instance->Coins();
}

// Changes the stored total and the label together. Code that only wants to animate the label
// writes coinsText itself, as CountCoins does with save off.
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

    // The panels close with no transition, so none is seen closing at the start. FirstStartMenu
    // starts after this component and reopens the menu on a first start; the reverse order would
    // shut it again.
    winPanel->TogglePanel(0, false);
    losePanel->TogglePanel(0, false);
    mainMenuPanel->TogglePanel(0, false);
    leftRightPanel->SetActive(false);
    ShowStartPrompt(false);
}

void UIManager::ShowStartPrompt(bool show) {
    if (SceneObject* prompt = startPrompt.get(); prompt && prompt->activeSelf() != show)
        prompt->SetActive(show);
}

// Answers whether nothing lies over the run. An absent panel, fade image or PauseFlow counts as
// not covering. A running count-in does cover, since PauseFlow::holding stays true until play goes
// on.
bool UIManager::ScreenClear() const {
    const UIPanel* menu = mainMenuPanel.get();
    if (menu && (menu->isOpen || menu->object().activeSelf())) return false;  // up or leaving
    if (const UiImage* fade = fadeImage.get(); fade && fade->color.a > 0) return false;
    if (winPanel && winPanel->isOpen) return false;
    if (losePanel && losePanel->isOpen) return false;
    if (const PauseFlow* pause = PauseFlow::Instance.get(); pause && pause->holding()) return false;
    return true;
}

void UIManager::PlayEffect(const Ref<AudioClip>& clip) {
    if (SoundManager* sound = SoundManager::Instance.get(); sound && clip) sound->Play(clip, false);
}

void UIManager::OnLevelChanged(int level) {
    levelText->text = LevelLabel(level);
}

// The caller must make sure GameManager::Instance is set; OnStart does not subscribe by itself.
void UIManager::SubscribeToGameManagerEvents() {
    GameManager::Instance->OnLevelComplete.Add(this, &UIManager::OnLevelComplete);
}

void UIManager::PlayButtonHandler() {
    // Cleared before anything else, so that scenes loaded from here on skip FirstStartMenu's swap.
    LevelManager::isFirstStart = false;
    // Disabled until the menu has closed, so a second press cannot raise OnLevelStart twice.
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

// The level number goes up at the click, before the fade: from 4 it is already 5 when
// LoadCurrentLevel runs in the fade's callback. The button stays disabled until then, so one click
// advances one level.
void UIManager::NextLevelClicked() {
    nextLevelButton->SetInteractable(false);
    LevelManager& levels = *LevelManager::Instance;
    levels.SetCurrentLevel(levels.CurrentLevel() + 1);
    // Subscribed before the load begins, so the event cannot be missed; the handler removes itself
    // when it runs.
    levels.newLevelLoaded.Add(this, &UIManager::NextLevelButtonHandler);
    Ref<UIManager> self = this;
    coinsText->text = std::to_string(Coins());  // a count-up cut short by the reload ends here
    // The panels change only once the fade has ended and the image is opaque, which hides the swap
    // from the player.
    FadeOut().SetOnComplete([self] {
        if (!self) return;
        self->ingamePanel->TogglePanel(0, true);
        self->winPanel->TogglePanel(0, false);
        self->nextLevelButton->SetInteractable(true);
        LevelManager::Instance->LoadCurrentLevel(LoadSceneMode::Single);
    });
}

// Takes the same path as NextLevelClicked but leaves the level number alone, so the same level is
// loaded again.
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
    // Without this removal each further click would add another subscription, and one load would
    // start several fades.
    LevelManager::Instance->newLevelLoaded.Remove(this, &UIManager::NextLevelButtonHandler);
    FadeIn();
}

// The handle goes back to the caller, which hangs the panel swap and the load on its completion.
// While the image's alpha is above 0, PauseFlow refuses to pause and ScreenClear is false.
TweenHandle UIManager::FadeOut() {
    return UiTweens::Fade(*fadeImage, 1, kFadeTime).SetEase(TweenEase::InOutSine);
}

TweenHandle UIManager::FadeIn() {
    return UiTweens::Fade(*fadeImage, 0, kFadeTime).SetEase(TweenEase::InOutSine);
}

void UIManager::OnLevelComplete(bool win) {
    Ref<UIManager> self = this;
    if (!win) {
        // The tip is chosen now and not after the delay, so it describes the player as he is at
        // the moment of the loss.
        if (Text* tip = loseTipText.get()) tip->text = LoseTip();
        Tweener::DelayedCall(&object(), kLoseScreenDelay, [self] {
            if (UIManager* m = self.get()) m->OpenLosePanel();
        });
        return;
    }
    const GameManager* game = GameManager::Instance.get();
    // Without a GameManager the reward is 0, and ShowReward then just writes the total.
    const int reward = game ? game->lastReward() : 0;
    levelClearedText->text = LevelLabel(LevelManager::Instance->CurrentLevel()) + " CLEARED";
    if (Text* marker = markerText.get())
        marker->text = "MARKER " + std::to_string(game ? game->lastMarker() : 0);
    if (Text* coins = rewardsText.get()) coins->text = "+" + std::to_string(reward);
    winPanel->TogglePanel(winPanel->TransitionTime(), true);
    if (ConfettiBurst* confetti = winConfetti.get()) confetti->Play();
    PlayEffect(winClip);
    ingamePanel->TogglePanel(ingamePanel->TransitionTime(), false);
    // The coins fly once the card has come in and shows the reward.
    const float revealed = winPanel->TransitionTime() + kRewardRevealSeconds;
    // The card may have been closed by the time the delay ends; then no coins fly, and
    // NextLevelClicked has already written the full total.
    Tweener::DelayedCall(&object(), revealed, [self, reward] {
        if (UIManager* m = self.get(); m && m->winPanel->isOpen) m->ShowReward(reward);
    });
}

void UIManager::OpenLosePanel() {
    losePanel->TogglePanel(losePanel->TransitionTime(), true);
    ingamePanel->TogglePanel(ingamePanel->TransitionTime(), false);
    PlayEffect(loseClip);
}

// Expects the reward to be in the total already, so the count runs up to Coins() and saves
// nothing. With 120 coins held, 20 of them just won, the label goes from 100 to 120.
void UIManager::ShowReward(int coins) {
    SceneObject* picture = coinImage.get();
    if (coins <= 0 || !picture) {
        coinsText->text = std::to_string(Coins());
        return;
    }
    // The division drops the remainder, so a reward smaller than kCoinsPerPicture would give 0;
    // the clamp raises that to one picture and caps large rewards at kMostPictures.
    const int images = std::clamp(coins / kCoinsPerPicture, 1, kMostPictures);
    const float seconds = FlyCoins(images, *picture);
    CountCoins(Coins() - coins, Coins(), seconds, /*save=*/false);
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
    // The hint stays until it has been followed: a sideways drag, or a while of play.
    float pressedAt = 0, held = 0;
    for (bool down = false;;) {
        const PointerState p = Input::rawState();
        // The drag is measured as a share of the screen's width, so 108 of 1080 pixels is 0.1 in
        // either direction. A reported width of 0 counts as 1 to keep the division valid.
        const float w = static_cast<float>(std::max(1, Screen::width()));
        if (p.down) pressedAt = p.position.x;
        if (p.held && (down || p.down)) {
            // Held time adds up over separate presses and is never reset. It uses game time, so a
            // pause adds nothing.
            held += Time::deltaTime();
            if (std::abs(p.position.x - pressedAt) / w >= kHintDrag || held >= kHintSeconds) break;
        }
        down = p.held;
        co_await NextFrame{};
    }
    leftRightPanel->SetActive(false);
}

// Unlike ShowReward, this expects coins that are not yet in the total. From 50 with 10 to add, it
// counts to 60 and stores each new whole value on the way.
TweenHandle UIManager::CoinsAnimHandler(int coinsToAdd, int imagesToSpawn,
                                        SceneObject& coinsImageObject) {
    const float countUp = FlyCoins(imagesToSpawn, coinsImageObject);
    const int start = Coins();
    return CountCoins(start, start + coinsToAdd, countUp, /*save=*/true);
}

// Starts the coins at random moments and returns how long a count-up should last to cover them.
// Delays lie between 0 and 0.3 s and SpawnCoin's flight takes 0.3 + 0.5 s, so with a largest delay
// of 0.25 the last coin lands at about 1.05 s and the count ends at 1.25 s.
float UIManager::FlyCoins(int images, SceneObject& coinsImageObject) {
    float largestDelay = std::numeric_limits<float>::lowest();
    const Ref<SceneObject> coinTemplate = coinsImageObject;
    Ref<UIManager> self = this;
    for (int i = 0; i < images; ++i) {
        const float delay = Random::Range(0.0f, 0.3f);
        largestDelay = std::max(largestDelay, delay);
        Tweener::DelayedCall(nullptr, delay, [self, coinTemplate] {
            if (self) self->SpawnCoin(coinTemplate);
        });
    }
    // With no coin there is no delay to wait for: the count ends at once.
    return images > 0 ? largestDelay + 1 : 0;
}

TweenHandle UIManager::CountCoins(int from, int to, float seconds, bool save) {
    // Shared by the count-up's steps: the last whole value seen and the last one shown.
    struct CountUp {
        int newVal;
        int lastCoin;
    };
    Ref<UIManager> self = this;
    // The state is shared with the callback because the tween's steps run after this function has
    // returned.
    auto state = std::make_shared<CountUp>(CountUp{from, from});
    // Written here because the steps skip a value equal to from, which would leave the old text
    // standing until the next whole number.
    if (!save) coinsText->text = std::to_string(from);
    return Tweener::Value(&coinsText->object(), static_cast<float>(from), static_cast<float>(to),
                          seconds, [self, state, save](float val) {
                              // Many steps land on the same whole number: 100.2 and 100.9 both
                              // give 100, and only the first value that reaches 101 writes again.
                              // This spares a store or a new string on each frame.
                              state->newVal = static_cast<int>(val);  // toward zero
                              if (state->newVal == state->lastCoin || !self) return;
                              state->lastCoin = state->newVal;
                              if (save)
                                  self->SetCoins(state->newVal);
                              else
                                  self->coinsText->text = std::to_string(state->newVal);
                          });
}

void UIManager::SpawnCoin(const Ref<SceneObject>& templateObject) {
    SceneObject* original = templateObject.get();
    // The coin starts after a delay, so the template or the label may be gone by now; then no coin
    // is made.
    if (!original || !coinsText) return;
    SceneObject& clone = Instantiate(*original, original->parent());
    auto* rt = clone.GetComponent<RectTransform>();
    RectTransform& label = *coinsText->object().GetComponent<RectTransform>();
    rt->SetParent(&label, true);
    // Activated explicitly, so the coin shows even when its template is kept inactive.
    clone.SetActive(true);

    // Both axes spread by a third of the screen's width, in pixels.
    const Vec2 at = rt->anchoredPosition;
    // The division is in whole pixels: a width of 1000 gives 333, so the coin bursts up to 333
    // either way on each axis.
    const float w = static_cast<float>(Screen::width() / 3);
    const Vec2 burst{Random::Range(at.x - w, at.x + w), Random::Range(at.y - w, at.y + w)};
    Ref<UIManager> self = this;
    Ref<RectTransform> coin = rt;
    // The flight is a chain: 0.3 s out to the burst point, then 0.5 s to the target while
    // shrinking to 0.3 in the same time. The second move's completion destroys the clone, so coins
    // do not pile up under the label. Each stage tests its references again, since the coin or the
    // screen may have gone in between.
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
