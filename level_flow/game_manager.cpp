/*
 * Runs one level from scene creation to its end. Creation registers the instance and shows the
 * level object picked from the level number; the start step then wires the screen flow, reports
 * the start and adds the analytics callback. During play, other components call in for sounds,
 * throttled vibration, coins and enemy groups, and the completion list triggers the final report.
 */
#include "level_flow/game_manager.h"

#include <cstdint>

#include "level_flow/haptic_feedback.h"
#include "level_flow/inventory_data.h"
#include "level_flow/level_manager.h"
#include "level_flow/screen_flow.h"
#include "level_flow/sdk_manager.h"
#include "level_flow/sound_manager.h"
#include "platform/core/check.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/store/prefs_store.h"

namespace skewer {

int LevelObjectIndex(int level, int levelCount) {
    SKEWER_CHECK(levelCount > 0, "GameManager needs at least one level object");
    // In 64 bits, so that level - 1 cannot overflow for the lowest int.
    const int64_t index = (static_cast<int64_t>(level) - 1) % levelCount;
    return static_cast<int>(index < 0 ? index + levelCount : index);
}

Ref<GameManager> GameManager::Instance;

int GameManager::LevelNumber() {
    if (LevelManager::Instance) return LevelManager::Instance->CurrentLevel();
    return LevelManager::ClampLevel(
        PrefsStore::Current().GetInt(LevelManager::kLevelKey, LevelManager::kDefaultLevel));
}

SceneObject& GameManager::CurrentLevel() const {
    return *levels[static_cast<size_t>(
        LevelObjectIndex(LevelNumber(), static_cast<int>(levels.size())))];
}

bool GameManager::IsFirstTime() const {
    return LevelNumber() == 1;
}

void GameManager::OnCreated() {
    // The instance of an unloaded scene reads as absent, so each new game scene takes over.
    if (Instance) {
        Destroy(object());
        return;
    }
    Instance = this;
    // Hiding everything first means the scene may be saved with any of its level objects active.
    for (const Ref<SceneObject>& level : levels) level->SetActive(false);
    CurrentLevel().SetActive(true);
}

void GameManager::OnStart() {
    vibrationsTimer = 0;
    // A stored "off" holds across level starts: the back end is made only while the setting
    // reads on (a write of the setting switches it for the running process).
    if (InventoryData::Vibration()) HapticFeedback::Generate();
    // Comes before the subscriber check below, since the flow may add the start handlers it looks
    // for, and before the reporter is added, which keeps the reporter behind the flow's completion
    // handler.
    if (ScreenFlow::Instance) ScreenFlow::Instance->SubscribeToGameManagerEvents();
    if (OnLevelStart.HasSubscribers()) {
        SdkManager::LevelStartEvent(LevelNumber());
        OnLevelStart.Invoke();
    }
    OnLevelComplete.Add(this, &GameManager::ReportLevelEnd);
}

void GameManager::OnUpdate() {
    vibrationsTimer += Time::deltaTime();
}

void GameManager::Vibrate() {
    // A dropped request leaves the timer running, so frequent hits still pulse once per interval
    // instead of postponing the next pulse forever.
    if (vibrationsTimer < vibrationsInterval) return;
    vibrationsTimer = 0;
    HapticFeedback::Vibrate(UIFeedbackType::ImpactLight);
}

void GameManager::AwardWin(int marker) {
    // Marker and reward are kept even with no level manager alive; in that case just the balance
    // stays unchanged.
    lastMarker_ = marker;
    lastReward_ = CoinsForMarker(marker);
    if (LevelManager* levels = LevelManager::Instance.get())
        levels->SetCoins(levels->Coins() + lastReward_);
}

bool GameManager::TakeEnemyGroup() {
    if (enemyGroups >= kMaxEnemyGroups) return false;
    ++enemyGroups;
    return true;
}

void GameManager::PlayNpcCryingClip() {
    SKEWER_CHECK(!npcCryingClips.empty(), "GameManager needs at least one NPC crying clip");
    PlayEffect(npcCryingClips[static_cast<size_t>(
        Random::Range(0, static_cast<int>(npcCryingClips.size())))]);
}

void GameManager::PlayShieldImpactClip() {
    PlayEffect(shieldImpactClip);
}

void GameManager::PlayBodyFallClip() {
    PlayEffect(bodyFallClip);
}

void GameManager::PlayEffect(const Ref<AudioClip>& clip) {
    if (SoundManager::Instance) SoundManager::Instance->Play(clip, false);
}

void GameManager::ReportLevelEnd(bool win) {
    const int level = LevelNumber();
    if (win)
        SdkManager::LevelSuccessEvent(level, kWinStars);
    else
        SdkManager::LevelFailEvent(level, kLossStars);
}

}  // namespace skewer
