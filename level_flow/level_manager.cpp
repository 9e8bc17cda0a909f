#include "level_flow/level_manager.h"

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "platform/tween/tweener.h"

namespace skewer {
namespace {

constexpr int kMoneyGift = 10000;

// Drops every tween and delayed call (slow-motion ramps included) without their completions.
void CancelAllTweens() {
    if (Tweener::HasCurrent()) Tweener::CancelAll();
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

void LevelManager::SetCurrentLevel(int level) {
    if (level == currentLevel) return;
    currentLevel = level;
    SaveInt(kLevelKey, level);
    OnLevelChanged.Invoke(level);
}

void LevelManager::SetCoins(int coins) {
    currentCoins = coins;
    SaveInt(kCoinsKey, coins);
}

void LevelManager::LoadData() {
    const PrefsStore& prefs = PrefsStore::Current();
    currentCoins = prefs.GetInt(kCoinsKey, kDefaultCoins);
    currentLevel = prefs.GetInt(kLevelKey, kDefaultLevel);
    if (canOverrideLevel && Application::isDevelopmentRun()) currentLevel = overrideLevel;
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
    hasLoaded = false;
    StartRoutine(*this, LoadLevelAsync(kGameScene));
}

Routine LevelManager::LoadLevelAsync(int sceneIndex) {
    const AsyncLoad load = Scenes().LoadAsync(sceneIndex, LoadSceneMode::Single);
    while (!load.isDone()) co_await NextFrame{};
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
    SetCoins(Coins() + kMoneyGift);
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
