#pragma once
// Test helpers for the level-flow components: a fixture that gives each test a fresh process
// state (empty store in a temporary folder, recording analytics and phone bridge, desktop social
// SDK, tween and audio services, an engine with the first scene 0 and the game scene 1), a stand-in
// screen flow, and small builders.
//
// Process-wide state is reset per test: the singletons' Instance refs read as absent once the
// previous test's engine has torn its objects down; the plain statics are reset here with
// LevelManager::ResetForTests, AndroidVibrationPlugin::ResetForTests and HapticFeedback::vibrator.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "level_flow/android_vibration_plugin.h"
#include "level_flow/game_manager.h"
#include "level_flow/haptic_feedback.h"
#include "level_flow/level_manager.h"
#include "level_flow/screen_flow.h"
#include "level_flow/sound_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/files/temp_folder.h"
#include "platform/input/host_requests.h"
#include "platform/services/desktop/desktop_social_sdk.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_phone_bridge.h"
#include "platform/store/prefs_file.h"
#include "platform/store/prefs_store.h"
#include "platform/tween/tweener.h"

namespace skewer::test {

/// Stands in for the game's screen flow: when GameManager asks, adds a level-complete handler
/// that calls `onLevelComplete`.
class FakeScreenFlow : public ComponentOf<FakeScreenFlow, ScreenFlow> {
  public:
    std::function<void(bool)> onLevelComplete;
    int subscribeCalls = 0;
    int flowCreatedCalls = 0;

    void OnFlowCreated() override { ++flowCreatedCalls; }
    void SubscribeToGameManagerEvents() override {
        ++subscribeCalls;
        GameManager::Instance->OnLevelComplete.Add(this, &FakeScreenFlow::HandleLevelComplete);
    }

  private:
    void HandleLevelComplete(bool win) {
        if (onLevelComplete) onLevelComplete(win);
    }
};

/// Puts every process-wide value of the level flow back to its process-start state.
inline void ResetLevelFlowStatics() {
    LevelManager::ResetForTests();
    HostRequests::ResetForTests();
    AndroidVibrationPlugin::ResetForTests();
    HapticFeedback::vibrator.reset();
    Application::SetDevelopmentRun(false);
}

/// The process-wide services a game session needs (the store in `folder`, recording analytics
/// and phone bridge, the desktop social SDK), with the level flow's statics reset, for as long
/// as it lives. Declare it before the engine, so that the engine goes first.
class InstalledGameServices {
  public:
    explicit InstalledGameServices(const std::filesystem::path& folder) {
        ResetLevelFlowStatics();
        PrefsStore::Install(std::make_unique<PrefsStore>(folder));
        auto rec = std::make_unique<RecordingAnalytics>();
        analytics = rec.get();
        AnalyticsService::Install(std::move(rec));
        PhoneBridge::Install(std::make_unique<RecordingPhoneBridge>());
        SocialSdk::Install(std::make_unique<DesktopSocialSdk>());
    }
    ~InstalledGameServices() {
        PrefsStore::Install(nullptr);
        AnalyticsService::Install(nullptr);
        PhoneBridge::Install(nullptr);
        SocialSdk::Install(nullptr);
        ResetLevelFlowStatics();
    }
    InstalledGameServices(const InstalledGameServices&) = delete;
    InstalledGameServices& operator=(const InstalledGameServices&) = delete;

    RecordingAnalytics* analytics = nullptr;
};

class LevelFlowTest : public ::testing::Test {
  protected:
    LevelFlowTest() {
        ResetLevelFlowStatics();
        PrefsStore::Install(std::make_unique<PrefsStore>(folder.path()));
        auto rec = std::make_unique<RecordingAnalytics>();
        analytics = rec.get();
        AnalyticsService::Install(std::move(rec));
        auto br = std::make_unique<RecordingPhoneBridge>();
        bridge = br.get();
        PhoneBridge::Install(std::move(br));
        auto sdk = std::make_unique<DesktopSocialSdk>();
        social = sdk.get();
        SocialSdk::Install(std::move(sdk));
        engine.AddService(tweens);
        engine.AddService(audio);
        engine.scenes().Register(0, "First", [this] {
            if (firstScene) firstScene();
        });
        engine.scenes().Register(1, "Game", [this] {
            ++gameBuilds;
            if (gameScene) gameScene();
        });
    }
    ~LevelFlowTest() override {
        // The engine (a later member) tears its objects down after this; nothing in them
        // reaches the services on the way out.
        PrefsStore::Install(nullptr);
        AnalyticsService::Install(nullptr);
        PhoneBridge::Install(nullptr);
        SocialSdk::Install(nullptr);
        ResetLevelFlowStatics();
    }

    /// Returns what prefs.db holds on disk now, as another process would read it.
    [[nodiscard]] PrefsValues OnDisk() const {
        return PrefsFile::Open(folder.path() / PrefsStore::kFileName).values;
    }

    /// Makes a LevelManager that does not load the game scene by itself.
    LevelManager& MakeLevelManager(std::string name = "levels") {
        LevelManager::isFirstStart = false;
        return CreateObject(std::move(name)).AddComponent<LevelManager>();
    }

    /// Makes a SoundManager with `sources` effect sources and a music source, as children.
    SoundManager& MakeSoundManager(int sources, std::string name = "sound") {
        Engine::BuildScope build(engine);
        SceneObject& root = CreateObject(std::move(name));
        auto& manager = root.AddComponent<SoundManager>();
        for (int i = 0; i < sources; ++i)
            manager.EffectsSources.push_back(
                CreateObject("effect" + std::to_string(i), &root).AddComponent<AudioSource>());
        manager.MusicSource = CreateObject("music", &root).AddComponent<AudioSource>();
        return manager;
    }

    /// Returns a new clip of `seconds` of silence at 1000 frames per second, kept for the test.
    Ref<AudioClip> MakeClip(std::string name, float seconds = 1) {
        auto frames = static_cast<size_t>(seconds * 1000);
        clips.push_back(
            std::make_unique<AudioClip>(std::move(name), 1000, 1, std::vector<int16_t>(frames)));
        return *clips.back();
    }

    /// Returns the argument lists of every "Vibrate" call that reached the plugin, in order.
    [[nodiscard]] std::vector<std::vector<int>> PluginVibrations() const {
        std::vector<std::vector<int>> out;
        for (const BridgeCall& call : bridge->calls()) {
            if (call.kind != BridgeCall::Kind::InstanceCall || call.name != "Vibrate") continue;
            std::vector<int>& args = out.emplace_back();
            for (const BridgeArg& a : call.args) args.push_back(a.intValue);
        }
        return out;
    }

    TempFolder folder{"skewer-flow"};
    RecordingAnalytics* analytics = nullptr;
    RecordingPhoneBridge* bridge = nullptr;
    DesktopSocialSdk* social = nullptr;
    std::vector<std::unique_ptr<AudioClip>> clips;
    Tweener tweens;
    AudioSystem audio{std::make_unique<NullAudioBackend>()};
    std::function<void()> firstScene;  // builds scene 0
    std::function<void()> gameScene;   // builds scene 1
    int gameBuilds = 0;
    Engine engine{{.seed = 1, .fixedFrameTime = 0.02f}};
};

}  // namespace skewer::test
