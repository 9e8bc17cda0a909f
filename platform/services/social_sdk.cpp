#include "platform/services/social_sdk.h"

#include <utility>
#include <vector>

#include "platform/core/current_service.h"

namespace skewer {
namespace {

// Used while no back end is installed: Init never succeeds, but its callback still runs on the
// next Poll(), as the game waits for it before going on without the SDK.
class OfflineSocialSdk final : public SocialSdk {
  public:
    bool IsInitialized() const override { return false; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)>) override {
        if (onInitComplete) pending_.push_back(std::move(onInitComplete));
    }
    void ActivateApp() override {}
    void Poll() override {
        std::vector<std::function<void()>> due = std::move(pending_);
        pending_.clear();
        for (auto& callback : due) callback();
    }

  private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace

SocialSdk& SocialSdk::Current() {
    if (SocialSdk* installed = CurrentService<SocialSdk>::Get()) return *installed;
    static OfflineSocialSdk fallback;
    return fallback;
}

void SocialSdk::Install(std::unique_ptr<SocialSdk> sdk) {
    CurrentService<SocialSdk>::Install(std::move(sdk));
}

}  // namespace skewer
