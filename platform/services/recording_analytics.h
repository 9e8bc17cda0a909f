#pragma once
// An analytics back end for tests: keeps every call, in order, and sends nothing anywhere.
//
// Use (a test):
//   auto rec = std::make_unique<RecordingAnalytics>();
//   RecordingAnalytics* seen = rec.get();
//   AnalyticsService::Install(std::move(rec));
//   /* ... play a level ... */
//   EXPECT_EQ(seen->events().size(), 1u);

#include <string>
#include <vector>

#include "platform/services/analytics_service.h"

namespace skewer {

/// One progression event as the service received it.
struct ProgressionEvent {
    ProgressionStatus status = ProgressionStatus::Start;
    std::vector<std::string> names;  // the non-empty names, outermost first
    friend bool operator==(const ProgressionEvent&, const ProgressionEvent&) = default;
};

/// One call made on the service: an Initialize() or a progression event.
struct AnalyticsCall {
    enum class Kind { Initialize, Progression };
    Kind kind = Kind::Initialize;
    ProgressionEvent event;  // set for Kind::Progression only
    friend bool operator==(const AnalyticsCall&, const AnalyticsCall&) = default;
};

class RecordingAnalytics final : public AnalyticsService {
  public:
    void Initialize() override;

    /// Returns every call in the order made.
    [[nodiscard]] const std::vector<AnalyticsCall>& calls() const { return calls_; }
    /// Returns the progression events only, in order.
    [[nodiscard]] std::vector<ProgressionEvent> events() const;
    /// Returns how many times Initialize() was called.
    [[nodiscard]] int initializeCount() const;

  protected:
    void SendProgression(ProgressionStatus status,
                         std::span<const std::string_view> names) override;

  private:
    std::vector<AnalyticsCall> calls_;
};

}  // namespace skewer
