/*
 * Routes progression events to whichever back end is installed. Current() asks for the installed
 * service on each call and falls back to one shared object that drops events, so callers need no
 * null check. AddProgressionEvent() packs the names and hands them to the back end's
 * SendProgression().
 */
#include "platform/services/analytics_service.h"

#include <array>
#include <utility>

#include "platform/core/current_service.h"

namespace skewer {
namespace {

// Used while no back end is installed: a game built without analytics still runs.
class NullAnalytics final : public AnalyticsService {
  public:
    void Initialize() override {}

  protected:
    void SendProgression(ProgressionStatus, std::span<const std::string_view>) override {}
};

}  // namespace

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

AnalyticsService& AnalyticsService::Current() {
    if (AnalyticsService* installed = CurrentService<AnalyticsService>::Get()) return *installed;
    static NullAnalytics fallback;
    return fallback;
}

void AnalyticsService::Install(std::unique_ptr<AnalyticsService> service) {
    CurrentService<AnalyticsService>::Install(std::move(service));
}

void AnalyticsService::AddProgressionEvent(ProgressionStatus status, std::string_view p1,
                                           std::string_view p2, std::string_view p3) {
    std::array<std::string_view, 3> names{};
    size_t count = 0;
    // Gaps close up: "7", "", "3" arrives as the two names "7" and "3", so a name's position in
    // the span need not match its parameter.
    for (std::string_view name : {p1, p2, p3}) {
        if (!name.empty()) names[count++] = name;
    }
    SendProgression(status, std::span<const std::string_view>(names.data(), count));
}

}  // namespace skewer
