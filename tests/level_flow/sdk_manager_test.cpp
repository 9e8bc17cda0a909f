// SdkManager: the level reports in development and device runs, and the start-up of the social
// SDK and the analytics service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level_flow/sdk_manager.h"
#include "level_flow_test_support.h"
#include "platform/core/log.h"

namespace skewer::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using SdkManagerTest = LevelFlowTest;

// Starts and successes go either to the log or to analytics, depending on the run, while a failure
// on a device goes to both: the last row expects the event with "7" and "0" as well as the line
// with Stars_0.
TEST_F(SdkManagerTest, LevelReportsReachAnalyticsOnlyOnADeviceAndFailuresAlwaysLog) {
    struct Case {
        const char* name;
        bool developmentRun;
        std::function<void()> report;
        std::vector<ProgressionEvent> events;
        std::vector<std::string> lines;
    };
    // The reports are static calls, and no SdkManager is created in this test.
    const auto start = [] { SdkManager::LevelStartEvent(7); };
    const auto success = [] { SdkManager::LevelSuccessEvent(7, 3); };
    const auto fail = [] { SdkManager::LevelFailEvent(7, 0); };
    const Case cases[] = {
        {"start, development", true, start, {}, {"Start : Level_7"}},
        {"success, development", true, success, {}, {"Success : Level_7 Stars_3"}},
        {"fail, development", true, fail, {}, {"Fail : Level_7 Stars_0"}},
        {"start, device", false, start, {{ProgressionStatus::Start, {"7"}}}, {}},
        {"success, device", false, success, {{ProgressionStatus::Complete, {"7", "3"}}}, {}},
        {"fail, device",
         false,
         fail,
         {{ProgressionStatus::Fail, {"7", "0"}}},
         {"Fail : Level_7 Stars_0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own recorder, so its events start out empty. Install takes ownership
        // and replaces the previous recorder, so the fixture's plain pointer has to be moved to
        // the new one.
        auto rec = std::make_unique<RecordingAnalytics>();
        analytics = rec.get();
        AnalyticsService::Install(std::move(rec));
        Application::SetDevelopmentRun(c.developmentRun);
        LogCapture log;
        c.report();
        EXPECT_EQ(analytics->events(), c.events);
        EXPECT_EQ(log.debug(), c.lines);
    }
}

TEST_F(SdkManagerTest, FirstInstanceInitialisesTheSocialSdkThenStartsAnalyticsOnADevice) {
    CreateObject("sdk").AddComponent<SdkManager>();
    EXPECT_EQ(social->initCount(), 1);
    EXPECT_EQ(social->activateCount(), 0) << "activation waits for the end of Init";
    // Init only completes when the desktop SDK is polled, which lets the test look at the state
    // between Init and activation.
    social->Poll();
    EXPECT_EQ(social->activateCount(), 1);
    EXPECT_EQ(analytics->initializeCount(), 0) << "analytics starts before the first frame";
    engine.Frame();
    EXPECT_EQ(analytics->initializeCount(), 1);
}

TEST_F(SdkManagerTest, DevelopmentRunLeavesAnalyticsUnstarted) {
    Application::SetDevelopmentRun(true);
    CreateObject("sdk").AddComponent<SdkManager>();
    engine.RunFrames(2);
    // Checks every recorded call, not just the initialisation count.
    EXPECT_THAT(analytics->calls(), IsEmpty());
}

TEST_F(SdkManagerTest, AlreadyInitialisedSdkIsOnlyActivated) {
    // This is the one Init that initCount reports below; the manager must add none of its own.
    social->Init({}, {});
    social->Poll();
    ASSERT_TRUE(social->IsInitialized());
    CreateObject("sdk").AddComponent<SdkManager>();
    EXPECT_EQ(social->initCount(), 1);
    // Activation has happened without another Poll, since there is no Init to wait for.
    EXPECT_EQ(social->activateCount(), 1);
}

TEST_F(SdkManagerTest, FailedInitialisationIsLoggedAndNotRetried) {
    // Has to be set before the component is added, because adding it calls Init.
    social->SetFailInit(true);
    LogCapture log;
    CreateObject("sdk").AddComponent<SdkManager>();
    social->Poll();
    engine.RunFrames(2);
    // The extra frames and this second Poll give a retry the chance to show itself in the counts.
    social->Poll();
    EXPECT_THAT(log.debug(), ElementsAre("Failed to Initialize the Social SDK"));
    EXPECT_EQ(social->initCount(), 1);
    EXPECT_EQ(social->activateCount(), 0);
}

}  // namespace
}  // namespace skewer::test
