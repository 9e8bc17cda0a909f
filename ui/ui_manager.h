#pragma once
// UIManager: the game's one screen manager. It owns the main-menu, in-game, win and lose panels,
// the full-screen fade, the level and coin labels, the play, next-level and restart buttons,
// the left/right steering hint and the coin reward animation. It survives scene loads (the seam
// ScreenFlow keeps the first one and makes a later copy destroy its object), hears the end of
// each level from GameManager, and drives saved progress and scene reloads through
// LevelManager. It also publishes the size of its own rectangle as `screen`, the distance the
// reveal animations move elements off screen.
//
// Use (the first scene's builder fills the scene data, then):
//   UIManager::Instance->SubscribeToGameManagerEvents();   // GameManager calls it before
//                                                          // each game scene's first frame
//
// Flows, as the player sees them:
// - play: the in-game panel slides in, the main menu slides away; when it has gone the play
//   button works again and OnLevelStart fires (at once when the main menu closes at once).
// - the start of a level: once the screen has cleared (ScreenClear), the level waits for the
//   first press under a "HOLD TO START" line (LevelStartGate shows it through ShowStartPrompt).
// - level end: "LEVEL n CLEARED", the marker reached and the coins it earned (GameManager has
//   saved them already) on the win panel, with confetti and the win sound; once the card has
//   come in, coins fly from the reward to the counter while it counts up. Or, a second after
//   the loss (so that the fall is seen), the lose panel with the lose sound and a tip that fits
//   why the level was lost (knocked over: lift for the big ones; an empty spear: hold to skewer).
//   The in-game panel leaves as the end screen comes.
// - next level / restart: the level is raised and saved at once (restart keeps it), the screen
//   fades to the fade image (0.4 s), switches back to the in-game panel at once, reloads the
//   game scene and fades back in (0.4 s) when the load has finished.
// Each button stays disabled from its click to the end of its flow's first stage, so a second
// click does nothing; while the fade image is opaque enough it also takes every press.
// Everything runs on scaled game time.

#include "level_flow/screen_flow.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/callback_list.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweener.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/confetti_burst.h"
#include "ui/ui_panel.h"

namespace skewer {

class UIManager : public ComponentOf<UIManager, ScreenFlow> {
  public:
    /// The lose card's tips: after a big NPC knocked the hero over, after a throw with no body,
    /// and when the game does not say why.
    static constexpr const char* kKnockedOverTip = "A BIG ONE MET YOUR SPEAR:\nLIFT TO BLOCK IT";
    static constexpr const char* kEmptySpearTip = "NOTHING ON THE SPEAR:\nHOLD TO SKEWER THEM";
    static constexpr const char* kLoseTip = "HOLD TO SKEWER THEM,\nLIFT TO BLOCK THE BIG ONES";
    /// The kept instance; reads as absent once its object is destroyed.
    static inline Ref<UIManager> Instance;
    /// Width and height of this element's rectangle, in UI units (set before the first frame).
    static inline Vec2 screen{0};

    // Scene data.
    Ref<UIPanel> mainMenuPanel;
    Ref<Button> playButton;
    Ref<UiImage> fadeImage;  ///< full screen; its alpha fades the screen out and in
    Ref<UIPanel> winPanel;
    Ref<Button> nextLevelButton;
    Ref<Text> levelClearedText;  ///< "LEVEL n CLEARED"
    Ref<Text> rewardsText;       ///< the coins the win earned, "+50"
    Ref<Text> markerText;        ///< the marker the win reached, "MARKER 5"
    Ref<UIPanel> losePanel;
    Ref<Button> restartLevelButton;
    Ref<Text> loseTipText;  ///< the lose card's tip, set by why the level was lost
    Ref<UIPanel> ingamePanel;
    Ref<Text> levelText;  ///< "LEVEL n"
    Ref<SceneObject> leftRightPanel;
    Ref<RectTransform> handImage;   ///< swings to rightPoint and back
    Ref<RectTransform> rightPoint;  ///< the far end of the hand's swing
    Ref<UIPanel> coinsPanel;        ///< no operation here toggles it
    Ref<Text> coinsText;            ///< the coin balance; where flying coins go
    /// Kept for the scene data; never invoked.
    CallbackList<> levelComplete;
    /// A coin picture, the natural template for CoinsAnimHandler.
    Ref<SceneObject> coinImage;
    /// Confetti over the win screen (above its dimmed backdrop), thrown when it opens.
    Ref<ConfettiBurst> winConfetti;
    /// The "HOLD TO START" line of the in-game screen.
    Ref<SceneObject> startPrompt;
    /// Played as the win and the lose screens open.
    Ref<AudioClip> winClip;
    Ref<AudioClip> loseClip;

    /// Returns LevelManager's coin balance.
    [[nodiscard]] int Coins() const;
    /// Sets (and saves) the coin balance and writes it into coinsText.
    void SetCoins(int coins);

    /// Adds the level-end handler to the current GameManager's OnLevelComplete.
    void SubscribeToGameManagerEvents() override;
    /// Shows the left/right hint until the finger first drags sideways (kHintDrag screen widths
    /// from where it went down) or has been down for kHintSeconds of game time.
    void ShowLeftRightControl();
    /// Shows or hides the "HOLD TO START" line.
    void ShowStartPrompt(bool show);
    /// True when nothing stands between the player and the level: the main menu has gone, no
    /// fade is on, no end screen is open, and the game is not paused.
    [[nodiscard]] bool ScreenClear() const;
    /// Flies coins from the win screen's reward to the counter while the counter counts up to
    /// the balance from `coins` less (the balance itself is saved already).
    void ShowReward(int coins);
    /// Tweens `rt`'s anchored position to `targetPos` over `transitionTime` s (linear).
    TweenHandle moveTo(RectTransform& rt, Vec2 targetPos, float transitionTime);
    /// Tweens the fade image's alpha to 1 (FadeOut) or 0 (FadeIn), 0.4 s, ease-in-out-sine.
    TweenHandle FadeOut();
    TweenHandle FadeIn();
    /// The game scene has finished loading: unsubscribes itself, then fades in.
    void NextLevelButtonHandler();
    /// Flies `imagesToSpawn` copies of `coinsImageObject` (each after 0 to 0.3 s) to the coin
    /// label while the label counts up by `coinsToAdd`, saving each whole coin; the count-up
    /// ends 1 s after the last coin starts. Returns the count-up's handle (none, and the
    /// balance set at once, when imagesToSpawn < 1).
    TweenHandle CoinsAnimHandler(int coinsToAdd, int imagesToSpawn, SceneObject& coinsImageObject);

    /// Fills the labels, wires the buttons, starts the hand hint, closes win, lose and menu.
    void OnStart() override;

  protected:
    void OnFlowCreated() override;

  private:
    static constexpr float kFadeTime = 0.4f;       // seconds
    static constexpr float kHandSwingTime = 0.4f;  // seconds each way
    /// Seconds of game time between a loss and its screen, so that the fall is seen.
    static constexpr float kLoseScreenDelay = 1.0f;
    /// The steering hint goes after a drag this far sideways (screen widths) or this long with
    /// the finger down (seconds of game time).
    static constexpr float kHintDrag = 0.05f;
    static constexpr float kHintSeconds = 4;
    /// Coins flown per coin earned, and at most.
    static constexpr int kCoinsPerPicture = 5;
    static constexpr int kMostPictures = 12;
    /// Seconds after the win screen's slide until its reward shows (its first two reveals).
    static constexpr float kRewardRevealSeconds = 0.6f;

    void PlayButtonHandler();
    void NextLevelClicked();
    void RestartLevelClicked();
    void OnLevelComplete(bool win);
    void OpenLosePanel();
    void OnLevelChanged(int level);
    void OpenWinPanel();
    void CloseWinPanel();
    Routine LeftRightRoutine();
    void SpawnCoin(const Ref<SceneObject>& templateObject);
    /// Flies `images` coins (each after 0 to 0.3 s); returns the seconds the count-up takes.
    float FlyCoins(int images, SceneObject& coinsImageObject);
    /// Counts the label from `from` to `to` over `seconds`, saving each whole coin when `save`.
    TweenHandle CountCoins(int from, int to, float seconds, bool save);
    static void PlayEffect(const Ref<AudioClip>& clip);
};

}  // namespace skewer
