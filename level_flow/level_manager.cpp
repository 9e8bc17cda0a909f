/*
 * Keeps level and coins in members that mirror the store, and loads scenes around them. Creation
 * claims Instance, reads the saved values and announces the level, and only then asks for the game
 * scene. LoadCurrentLevel runs over several frames and reports through hasLoaded and
 * newLevelLoaded, while LoadLevel and RestartLevel load directly and touch neither.
 */
#include "level_flow/level_manager.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/prefs_store.h"
#include "platform/tween/tweener.h"

namespace skewer {
namespace {

constexpr int kMoneyGift = 10000;
constexpr float kNormalTimeScale = 1;
constexpr float kNormalFixedStep = 0.02f;  // seconds of game time per physics step

// Drops every tween and delayed call without their completions. A slow-motion ramp dropped
// half-way would leave the next level slowed for good, so the game's speed, and the physics
// step that slow motion changes with it, go back to normal too.
void CancelAllTweens() {
    // Without a tweener there is nothing to cancel, but the speed and the physics step are still
    // reset.
    if (Tweener::HasCurrent()) Tweener::CancelAll();
    Time::SetTimeScale(kNormalTimeScale);
    Time::SetFixedDeltaTime(kNormalFixedStep);
}

void SaveInt(std::string_view key, int value) {
    PrefsStore& prefs = PrefsStore::Current();
    prefs.SetInt(key, value);
    prefs.Flush();
}

}  // namespace

Ref<LevelManager> LevelManager::Instance;
bool LevelManager::isFirstStart = true;
bool LevelManager::hasLoaded = false;

void LevelManager::OnCreated() {
    if (Instance) {
        Destroy(object());
        return;
    }
    Instance = this;
    MarkPersistent(object());
    LoadData();
    if (isFirstStart) {
        Log::Debug("LOADING LEVEL");
        LoadCurrentLevel(LoadSceneMode::Single);
    }
}

int LevelManager::ClampLevel(int level) {
    return std::clamp(level, -kLevelLimit, kLevelLimit);
}

void LevelManager::SetCurrentLevel(int level) {
    const int clamped = ClampLevel(level);
    // Compared after clamping: at level 1000000000 a request for 1000000001 counts as unchanged,
    // so nothing is written or announced.
    if (clamped == currentLevel) return;
    currentLevel = clamped;
    SaveInt(kLevelKey, clamped);
    // Comes last, so handlers already find the new number in both CurrentLevel() and the store.
    OnLevelChanged.Invoke(clamped);
}

void LevelManager::SetCoins(int coins) {
    currentCoins = std::clamp(coins, 0, kCoinLimit);
    SaveInt(kCoinsKey, currentCoins);
}

void LevelManager::LoadData() {
    const PrefsStore& prefs = PrefsStore::Current();
    currentCoins = std::clamp(prefs.GetInt(kCoinsKey, kDefaultCoins), 0, kCoinLimit);
    currentLevel = ClampLevel(prefs.GetInt(kLevelKey, kDefaultLevel));
    // The override changes only the member; the store keeps the saved level until SaveData or a
    // changed level writes over it.
    if (canOverrideLevel && Application::isDevelopmentRun())
        currentLevel = ClampLevel(overrideLevel);
    OnLevelChanged.Invoke(currentLevel);
}

void LevelManager::SaveData() {
    PrefsStore& prefs = PrefsStore::Current();
    prefs.SetInt(kCoinsKey, currentCoins);
    prefs.SetInt(kLevelKey, currentLevel);
    prefs.Flush();
}

void LevelManager::LoadCurrentLevel(LoadSceneMode sceneMode) {
    if (sceneMode == LoadSceneMode::Single) CancelAllTweens();
    // Cleared before the routine starts, since LoadLevelAsync only ever sets it to true.
    hasLoaded = false;
    StartRoutine(*this, LoadLevelAsync(kGameScene));
}

Routine LevelManager::LoadLevelAsync(int sceneIndex) {
    const AsyncLoad load = Scenes().LoadAsync(sceneIndex, LoadSceneMode::Single);
    while (!load.isDone()) co_await NextFrame{};
    // Handlers run before hasLoaded turns true, so code called from here still reads it as false.
    newLevelLoaded.Invoke();
    hasLoaded = true;
    Log::Debug("LOADED LEVEL");
}

void LevelManager::LoadLevel(int levelIndex, LoadSceneMode sceneMode) {
    if (sceneMode == LoadSceneMode::Single) CancelAllTweens();
    Scenes().Load(levelIndex, LoadSceneMode::Single);
}

void LevelManager::RestartLevel() {
    CancelAllTweens();
    SceneLoader& scenes = Scenes();
    scenes.Load(scenes.activeSceneName(), LoadSceneMode::Single);
}

void LevelManager::GiveMoney() {
    // From 999995000 coins the sum is 1000005000, which SetCoins cuts to 1000000000.
    SetCoins(Coins() + kMoneyGift);  // Coins() is at most kCoinLimit: no overflow
}

void LevelManager::ResetSavedData() {
    PrefsStore::Current().DeleteAll();
}

void LevelManager::ResetForTests() {
    Instance.Reset();
    isFirstStart = true;
    hasLoaded = false;
}

}  // namespace skewer
