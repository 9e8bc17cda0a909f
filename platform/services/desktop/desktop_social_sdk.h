#pragma once
// The desktop social SDK: there is no network service on the desktop, so Init() finishes on the
// next Poll() (a later frame, as on a phone) and only counts the calls made on it.
//
// Use: SocialSdk::Install(std::make_unique<DesktopSocialSdk>());
// Tests pass failInit = true (or call SetFailInit) to see how the game handles a failed Init:
// IsInitialized() stays false and the callback still runs.

#include <functional>
#include <vector>

#include "platform/services/social_sdk.h"

namespace skewer {

class DesktopSocialSdk final : public SocialSdk {
  public:
    /// Makes the SDK; with `failInit` every Init() finishes unsuccessfully.
    explicit DesktopSocialSdk(bool failInit = false) : failInit_(failInit) {}

    [[nodiscard]] bool IsInitialized() const override { return initialized_; }
    /// Counts the call; the callback runs from the next Poll(). `onHideShow` is never called,
    /// as the desktop SDK shows no screen of its own.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideShow) override;
    /// Counts the call.
    void ActivateApp() override { ++activateCount_; }
    /// Finishes every Init() made before this Poll() and runs their callbacks in call order.
    void Poll() override;

    /// Makes Init() calls finished by later Poll()s fail (true) or succeed (false).
    void SetFailInit(bool fail) { failInit_ = fail; }
    /// Returns how many times Init() was called.
    [[nodiscard]] int initCount() const { return initCount_; }
    /// Returns how many times ActivateApp() was called.
    [[nodiscard]] int activateCount() const { return activateCount_; }

  private:
    bool failInit_;
    bool initialized_ = false;
    int initCount_ = 0;
    int activateCount_ = 0;
    int pendingInits_ = 0;  // Init() calls not finished yet
    std::vector<std::function<void()>> pendingCallbacks_;
};

}  // namespace skewer
