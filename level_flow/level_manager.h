#pragma once
// LevelManager: the player's saved progress (level number, counted from 1, and coin balance)
// and the loading of the game scene. It sits in the first scene, survives every later scene load,
// and on the first start of the process loads the game scene (build index 1) asynchronously.
// A copy in a scene loaded later destroys its own scene object when it is created.
//
// Use:
//   LevelManager& levels = *LevelManager::Instance;
//   levels.SetCurrentLevel(levels.CurrentLevel() + 1);   // saved at once
//   levels.newLevelLoaded.Add([] { /* the game scene is there */ });
//   levels.LoadCurrentLevel(LoadSceneMode::Single);      // reload the game scene
//
// Every level is played in the one game scene: the level number only chooses which level object
// GameManager shows. Store keys: "currentLevel" (default 1) and "currentCoins" (default 0); every
// write is flushed at once, so progress survives the process being killed right after a change.
// Stored values are brought into range when read (kLevelLimit, kCoinLimit).
// Debug lines: "LOADING LEVEL" when the first start asks for the game scene, "LOADED LEVEL" when
// an asynchronous load has finished. Main thread only.

#include <string_view>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_loader.h"

namespace skewer {

class LevelManager : public ComponentOf<LevelManager> {
  public:
    static constexpr std::string_view kLevelKey = "currentLevel";
    static constexpr std::string_view kCoinsKey = "currentCoins";
    static constexpr int kDefaultLevel = 1;
    static constexpr int kDefaultCoins = 0;
    /// Level numbers run from -kLevelLimit to kLevelLimit (the range `--level` takes), coins
    /// from 0 to kCoinLimit. A stored value outside is read as the nearest end, and a change
    /// goes no further, so no arithmetic on a stored value can overflow.
    static constexpr int kLevelLimit = 1000000000;
    static constexpr int kCoinLimit = 1000000000;

    /// Returns `level` brought into -kLevelLimit..kLevelLimit.
    [[nodiscard]] static int ClampLevel(int level);
    /// Build index of the game scene, whatever the level number.
    static constexpr int kGameScene = 1;

    /// The one live instance; reads as absent once its object is destroyed (so each test's
    /// engine teardown clears it).
    static Ref<LevelManager> Instance;
    /// While true, a newly created LevelManager loads the game scene at once; the screen flow
    /// clears it when the player first presses play.
    static bool isFirstStart;
    /// False from a request to load the game scene until the load has finished.
    static bool hasLoaded;

    /// Invoked each time an asynchronous load of the game scene has finished.
    CallbackList<> newLevelLoaded;
    /// Development switch: in a development run, LoadData replaces the saved level with
    /// `overrideLevel` (scene data).
    bool canOverrideLevel = false;
    int overrideLevel = 0;
    /// Invoked with the level number after it is loaded or changed.
    CallbackList<int> OnLevelChanged;

    /// Returns the current level number.
    [[nodiscard]] int CurrentLevel() const { return currentLevel; }
    /// Saves a changed level number (brought into range) at once and invokes OnLevelChanged;
    /// an equal value does nothing.
    void SetCurrentLevel(int level);
    /// Returns the coin balance.
    [[nodiscard]] int Coins() const { return currentCoins; }
    /// Saves the coin balance (brought into range) at once, even when unchanged; invokes
    /// nothing.
    void SetCoins(int coins);

    /// Reads coins and level from the store (honouring the override), then invokes
    /// OnLevelChanged.
    void LoadData();
    /// Writes coins and level to the store and flushes it.
    void SaveData();
    /// Reloads the game scene asynchronously; a single-mode load first cancels every tween and
    /// puts the time scale and the physics step back to normal.
    void LoadCurrentLevel(LoadSceneMode sceneMode);
    /// Loads `sceneIndex` asynchronously, replacing the open scenes; when done invokes
    /// newLevelLoaded, sets hasLoaded and writes "LOADED LEVEL".
    Routine LoadLevelAsync(int sceneIndex);
    /// Loads the scene with build index `levelIndex` at once, replacing the open scenes; a
    /// single-mode call first cancels every tween.
    void LoadLevel(int levelIndex, LoadSceneMode sceneMode);
    /// Cancels every tween and reloads the active scene by name at once.
    void RestartLevel();
    /// Adds 10000 coins (development aid).
    void GiveMoney();
    /// Deletes every key of the store, other settings included (development aid).
    void ResetSavedData();

    /// Keeps the first instance alive across scene loads, loads progress and, on the first
    /// start, asks for the game scene; a later copy destroys its object.
    void OnCreated() override;

    /// Puts isFirstStart and hasLoaded back to their process-start values and forgets the
    /// instance. Test-only: each test starts as a fresh process would.
    static void ResetForTests();

  private:
    int currentCoins = 0;
    int currentLevel = 0;
};

}  // namespace skewer
