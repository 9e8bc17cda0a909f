/*
 * Appends each call to one list, which keeps the order between initializations and progression
 * events. The queries filter that list afresh each time, so there are no separate counters to keep
 * in step.
 */
#include "platform/services/recording_analytics.h"

#include <algorithm>

namespace skewer {

void RecordingAnalytics::Initialize() {
    calls_.push_back({AnalyticsCall::Kind::Initialize, {}});
}

void RecordingAnalytics::SendProgression(ProgressionStatus status,
                                         std::span<const std::string_view> names) {
    // The span only views text held by the caller, so the names are copied to outlive the call.
    ProgressionEvent event{status, std::vector<std::string>(names.begin(), names.end())};
    calls_.push_back({AnalyticsCall::Kind::Progression, std::move(event)});
}

std::vector<ProgressionEvent> RecordingAnalytics::events() const {
    std::vector<ProgressionEvent> out;
    for (const AnalyticsCall& call : calls_) {
        if (call.kind == AnalyticsCall::Kind::Progression) out.push_back(call.event);
    }
    return out;
}

int RecordingAnalytics::initializeCount() const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const auto& call) {
        return call.kind == AnalyticsCall::Kind::Initialize;
    }));
}

}  // namespace skewer
