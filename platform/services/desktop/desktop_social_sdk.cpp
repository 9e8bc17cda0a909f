#include "platform/services/desktop/desktop_social_sdk.h"

#include <utility>

namespace skewer {

void DesktopSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    ++initCount_;
    ++pendingInits_;
    if (onInitComplete) pendingCallbacks_.push_back(std::move(onInitComplete));
}

void DesktopSocialSdk::Poll() {
    if (pendingInits_ == 0) return;
    pendingInits_ = 0;
    if (!failInit_) initialized_ = true;
    // Taken out first: a callback may call Init() again, which then finishes on the next Poll().
    std::vector<std::function<void()>> due = std::move(pendingCallbacks_);
    pendingCallbacks_.clear();
    for (auto& callback : due) callback();
}

}  // namespace skewer
