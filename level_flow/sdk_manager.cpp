/*
 * Brings up the social SDK on creation and analytics on start, and turns level results into
 * progression events. The report functions use the current analytics service directly and read no
 * member, so they do not depend on Instance being set.
 */
#include "level_flow/sdk_manager.h"

#include <fmt/format.h>

#include <string>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/analytics_service.h"
#include "platform/services/social_sdk.h"

namespace skewer {

Ref<SdkManager> SdkManager::Instance;

void SdkManager::OnCreated() {
    if (Instance) {
        Destroy(object());
        return;
    }
    Instance = this;
    MarkPersistent(object());
    InitSocialSdk();
}

void SdkManager::OnStart() {
    if (!Application::isDevelopmentRun()) AnalyticsService::Current().Initialize();
}

void SdkManager::InitSocialSdk() {
    SocialSdk& sdk = SocialSdk::Current();
    // An SDK that is already initialised is only activated; otherwise activation waits for the
    // callback given to Init.
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        sdk.Init(&SdkManager::OnSocialSdkInitialized, [](bool /*isGameShown*/) {});
}

void SdkManager::OnSocialSdkInitialized() {
    SocialSdk& sdk = SocialSdk::Current();
    // The callback alone is not taken as success: the state is asked again, and without it the app
    // is not activated.
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        Log::Debug("Failed to Initialize the Social SDK");
}

void SdkManager::LevelStartEvent(int level) {
    if (Application::isDevelopmentRun()) {
        Log::Debug(fmt::format("Start : Level_{}", level));
        return;
    }
    // The level goes out as text and without stars, which exist only once a level has ended.
    AnalyticsService::Current().AddProgressionEvent(ProgressionStatus::Start,
                                                    std::to_string(level));
}

void SdkManager::LevelSuccessEvent(int level, int stars) {
    if (Application::isDevelopmentRun()) {
        Log::Debug(fmt::format("Success : Level_{} Stars_{}", level, stars));
        return;
    }
    AnalyticsService::Current().AddProgressionEvent(ProgressionStatus::Complete,
                                                    std::to_string(level), std::to_string(stars));
}

void SdkManager::LevelFailEvent(int level, int stars) {
    // Has no early return, unlike the other two reports, so the debug line below is reached in
    // both kinds of run.
    if (!Application::isDevelopmentRun())
        AnalyticsService::Current().AddProgressionEvent(
            ProgressionStatus::Fail, std::to_string(level), std::to_string(stars));
    Log::Debug(fmt::format("Fail : Level_{} Stars_{}", level, stars));
}

}  // namespace skewer
