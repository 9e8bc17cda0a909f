#pragma once
// The analytics service: the game reports level progression (start, complete, fail) to it.
//
// Use (at start-up, then per level):
//   AnalyticsService::Current().Initialize();
//   AnalyticsService::Current().AddProgressionEvent(ProgressionStatus::Complete, "7", "3");
// The application installs the back end once at start-up with Install(); until then (and after
// Install(nullptr)) Current() is a back end that drops every event. Main thread only.

#include <memory>
#include <span>
#include <string_view>

namespace skewer {

enum class ProgressionStatus { Start, Complete, Fail };

/// Returns "start", "complete" or "fail".
[[nodiscard]] std::string_view ToString(ProgressionStatus status);

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    /// Returns the installed service, or the do-nothing one when none is installed.
    [[nodiscard]] static AnalyticsService& Current();
    /// Makes `service` the current one (nullptr restores the do-nothing one); call at start-up,
    /// before anyone holds a reference from Current().
    static void Install(std::unique_ptr<AnalyticsService> service);

    /// Starts the service with its own settings; the back end says what happens to earlier events.
    virtual void Initialize() = 0;

    /// Sends one progression event named by up to three names, outermost first (e.g. level,
    /// then stars). Empty names are left out, so the back end sees only the given ones.
    void AddProgressionEvent(ProgressionStatus status, std::string_view p1,
                             std::string_view p2 = {}, std::string_view p3 = {});

  protected:
    /// Sends one event; `names` holds the non-empty names in order (one to three, or none when
    /// every name was empty) and is valid only during the call.
    virtual void SendProgression(ProgressionStatus status,
                                 std::span<const std::string_view> names) = 0;
};

}  // namespace skewer
