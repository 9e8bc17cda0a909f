// Social SDK: Init finishes only on a later Poll (successfully or not), the calls are counted,
// and the offline SDK used when none is installed still runs Init's callback.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/services/desktop/desktop_social_sdk.h"
#include "platform/services/social_sdk.h"

namespace skewer {
namespace {

// Runs the game's start-up sequence: activate at once if ready, else init and activate when
// the init succeeds. Records what the callback saw.
struct StartUp {
    int callbacks = 0;
    std::vector<bool> initializedInCallback;

    void Run(SocialSdk& sdk) {
        if (sdk.IsInitialized()) {
            sdk.ActivateApp();
            return;
        }
        sdk.Init(
            [this, &sdk] {
                ++callbacks;
                initializedInCallback.push_back(sdk.IsInitialized());
                if (sdk.IsInitialized()) sdk.ActivateApp();
            },
            [](bool) {});
    }
};

TEST(DesktopSocialSdk, InitFinishesOnTheNextPollOnly) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing" : "succeeding");
        DesktopSocialSdk sdk(fail);
        StartUp game;
        game.Run(sdk);
        EXPECT_EQ(game.callbacks, 0) << "the callback never runs inside Init()";
        EXPECT_FALSE(sdk.IsInitialized());

        sdk.Poll();
        EXPECT_EQ(game.callbacks, 1);
        EXPECT_EQ(game.initializedInCallback, std::vector<bool>{!fail});
        EXPECT_EQ(sdk.IsInitialized(), !fail);
        EXPECT_EQ(sdk.activateCount(), fail ? 0 : 1);

        sdk.Poll();
        EXPECT_EQ(game.callbacks, 1) << "each callback runs once";
        EXPECT_EQ(sdk.initCount(), 1);
    }
}

TEST(DesktopSocialSdk, FailureCanBeSwitchedOnLater) {
    DesktopSocialSdk sdk;
    sdk.SetFailInit(true);
    StartUp game;
    game.Run(sdk);
    sdk.Poll();
    EXPECT_FALSE(sdk.IsInitialized());
    EXPECT_EQ(game.callbacks, 1);

    sdk.SetFailInit(false);  // the game does not retry, but a later Init would now succeed
    game.Run(sdk);
    sdk.Poll();
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(sdk.initCount(), 2);
}

TEST(DesktopSocialSdk, InitCalledFromACallbackFinishesOnTheFollowingPoll) {
    DesktopSocialSdk sdk;
    int second = 0;
    sdk.Init([&] { sdk.Init([&] { ++second; }, {}); }, {});
    sdk.Poll();
    EXPECT_EQ(second, 0);
    sdk.Poll();
    EXPECT_EQ(second, 1);
}

TEST(DesktopSocialSdk, AlreadyInitializedSdkIsOnlyActivated) {
    DesktopSocialSdk sdk;
    StartUp first;
    first.Run(sdk);
    sdk.Poll();
    StartUp second;
    second.Run(sdk);
    EXPECT_EQ(sdk.initCount(), 1);
    EXPECT_EQ(sdk.activateCount(), 2);
    EXPECT_EQ(second.callbacks, 0);
}

class CurrentSocialSdkTest : public ::testing::Test {
  protected:
    void TearDown() override { SocialSdk::Install(nullptr); }
};

TEST_F(CurrentSocialSdkTest, OfflineSdkStillRunsTheInitCallbackOnTheNextPoll) {
    SocialSdk& sdk = SocialSdk::Current();
    StartUp game;
    game.Run(sdk);
    EXPECT_EQ(game.callbacks, 0);
    sdk.Poll();
    EXPECT_EQ(game.callbacks, 1);
    EXPECT_EQ(game.initializedInCallback, std::vector<bool>{false});
    sdk.Poll();
    EXPECT_EQ(game.callbacks, 1);
}

TEST_F(CurrentSocialSdkTest, InstalledSdkIsCurrentUntilUninstalled) {
    auto owned = std::make_unique<DesktopSocialSdk>();
    SocialSdk* desktop = owned.get();
    SocialSdk::Install(std::move(owned));
    EXPECT_EQ(&SocialSdk::Current(), desktop);
    SocialSdk::Install(nullptr);
    EXPECT_EQ(dynamic_cast<DesktopSocialSdk*>(&SocialSdk::Current()), nullptr);
}

}  // namespace
}  // namespace skewer
