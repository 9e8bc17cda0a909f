/*
 * Puts the desktop back ends behind the shared service interfaces and takes them away again, so
 * this object's lifetime bounds their use. The destructor passes null to each Install, in the
 * reverse of the order they were installed.
 */
#include "app/desktop_services.h"

#include <memory>

#include "platform/services/analytics_service.h"
#include "platform/services/desktop/desktop_analytics.h"
#include "platform/services/desktop/desktop_phone_bridge.h"
#include "platform/services/desktop/desktop_social_sdk.h"
#include "platform/services/desktop/desktop_vibration_plugin.h"
#include "platform/services/phone_bridge.h"
#include "platform/services/social_sdk.h"
#include "platform/store/prefs_store.h"

namespace skewer::app {

DesktopServices::DesktopServices(const std::filesystem::path& dataDir) {
    PrefsStore::Install(std::make_unique<PrefsStore>(dataDir));
    AnalyticsService::Install(
        std::make_unique<DesktopAnalytics>(DesktopAnalyticsSettings{.dataFolder = dataDir}));
    SocialSdk::Install(std::make_unique<DesktopSocialSdk>());
    // The plugin is registered while this function still owns the bridge; after the std::move
    // below, `bridge` is null.
    auto bridge = std::make_unique<DesktopPhoneBridge>();
    RegisterDesktopVibrationPlugin(*bridge);
    PhoneBridge::Install(std::move(bridge));
}

DesktopServices::~DesktopServices() {
    PhoneBridge::Install(nullptr);
    SocialSdk::Install(nullptr);
    AnalyticsService::Install(nullptr);
    PrefsStore::Install(nullptr);
}

}  // namespace skewer::app
