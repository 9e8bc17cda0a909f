#pragma once
// GameManager: the hub of the one level being played. It lives in the game scene and is made
// anew with every load of it. It shows the level object for the saved level and hides the others,
// carries the level's start and end callback lists, reports the end of the level to analytics,
// plays the game's sound clips for the combat components, throttles hit vibrations, and holds the
// template of the enemy group a knocked-down big NPC turns into. A won level earns coins: 10 for
// each marker the throw reached (marker 5: 50 coins), added to the saved balance as the spear
// lands, before the end of the level is announced.
//
// Use:
//   GameManager::Instance->OnLevelComplete.Invoke(true);   // the level was won
//   GameManager::Instance->Vibrate();                      // at most one pulse per interval
//   GameManager::Instance->PlayNpcCryingClip();
//
// The level number is LevelManager's (or, with no LevelManager alive, the stored one); the
// clips play through SoundManager and play nothing when there is none. Main thread only.

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace skewer {

/// Returns the index in 0..levelCount-1 of the level object for level number `level` (counted
/// from 1): (level - 1) mod levelCount, floored, so levels repeat in a cycle and 0 or negative
/// numbers map into range too. `levelCount` must be positive.
[[nodiscard]] int LevelObjectIndex(int level, int levelCount);

class GameManager : public ComponentOf<GameManager> {
  public:
    /// Stars reported for a won and for a lost level.
    static constexpr int kWinStars = 3;
    static constexpr int kLossStars = 0;
    /// Coins a won level earns for each marker its throw reached.
    static constexpr int kCoinsPerMarker = 10;

    /// Returns the coins a win whose throw reached marker `marker` (from 1) earns.
    [[nodiscard]] static int CoinsForMarker(int marker) {
        return marker > 0 ? marker * kCoinsPerMarker : 0;
    }

    /// The live instance of the current game scene; reads as absent once its scene is unloaded.
    static Ref<GameManager> Instance;

    /// The level has started (fired before the first frame only when it has subscribers, and by
    /// the screen flow when the player presses play).
    CallbackList<> OnLevelStart;
    /// The level has ended: true for won, false for lost. Subscribers run in the order added:
    /// the screen flow's handler, then the analytics reporter.
    CallbackList<bool> OnLevelComplete;

    // Scene data.
    /// Level objects of the game scene, in play order; at least one. The game's scene builder
    /// builds only the one to be played.
    std::vector<Ref<SceneObject>> levels;
    /// Template of a group whose direct children each carry an Npc; copied by the shield.
    Ref<SceneObject> enemiesGroup;
    /// Groups one level may make at most. Each brings the template's NPCs, ragdolls and all;
    /// unbounded, 300 big NPCs struck on one spot grew a level to 15 600 bodies and over five
    /// minutes a level. A big NPC whose body lands past the bound shrinks away alone.
    static constexpr int kMaxEnemyGroups = 20;
    /// Shortest time between two vibrations, in seconds of scaled game time.
    float vibrationsInterval = 0.1f;
    /// Cries of a skewered NPC; at least one.
    std::vector<Ref<AudioClip>> npcCryingClips;
    Ref<AudioClip> shieldImpactClip;
    Ref<AudioClip> bodyFallClip;
    /// Played by the player when it throws the spear.
    Ref<AudioClip> spearShootClip;

    /// Returns the level object for the current level number (see LevelObjectIndex).
    [[nodiscard]] SceneObject& CurrentLevel() const;
    /// True when the current level number is 1.
    [[nodiscard]] bool IsFirstTime() const;

    /// Asks for one light haptic pulse when at least vibrationsInterval of game time has passed
    /// since the last one (or since the scene opened); drops the request otherwise.
    void Vibrate();
    /// Adds the coins of a win on `marker` to the saved balance (through LevelManager, which
    /// saves at once) and keeps them as the last reward. The player calls it as the spear
    /// lands, before OnLevelComplete(true).
    void AwardWin(int marker);
    /// Returns the coins the last win of this level earned, and the marker it reached (0, 0
    /// before a win).
    [[nodiscard]] int lastReward() const { return lastReward_; }
    [[nodiscard]] int lastMarker() const { return lastMarker_; }
    /// Counts one more enemy group for this level; false once kMaxEnemyGroups have been made.
    [[nodiscard]] bool TakeEnemyGroup();

    /// Plays one of npcCryingClips, picked uniformly at random.
    void PlayNpcCryingClip();
    void PlayShieldImpactClip();
    void PlayBodyFallClip();

    /// Takes over as Instance (a second live one destroys its object) and shows only the
    /// current level object.
    void OnCreated() override;
    /// Starts the level: vibration back end, screen flow, level-start report, analytics reporter.
    void OnStart() override;
    /// Counts scaled game time for the vibration throttle.
    void OnUpdate() override;

    /// Returns LevelManager's level number, or the stored one when there is no LevelManager.
    [[nodiscard]] static int LevelNumber();

  private:
    static void PlayEffect(const Ref<AudioClip>& clip);
    void ReportLevelEnd(bool win);

    float vibrationsTimer = 0;  // seconds of scaled game time since the last pulse
    int lastReward_ = 0;
    int lastMarker_ = 0;
    int enemyGroups = 0;  // made in this level
};

}  // namespace skewer
