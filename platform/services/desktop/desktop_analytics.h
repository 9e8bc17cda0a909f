#pragma once
// The desktop analytics back end: writes each progression event as one JSON line to
// analytics.jsonl in the data folder, so a developer can read what a phone build would send.
//
// Use: AnalyticsService::Install(std::make_unique<DesktopAnalytics>(
//          DesktopAnalyticsSettings{.dataFolder = dataFolder}));
//
// A line looks like
//   {"time":"2024-05-01T12:34:56.789Z","status":"complete","progression":["7","3"]}
// "time" is the moment the event was sent, as ISO-8601 UTC text with milliseconds.
// Events sent before Initialize() are kept in memory and written, in order and with their own
// time, when Initialize() opens the file (start-up order between the game's parts is not fixed).
// Each line is written whole in one write and synced to disk before the call returns, never
// across a 4 KiB page of the file, so that a kill leaves every event whole or absent (some
// lines end in spaces for it; see line_file.h). An event longer than LineFile::kMaxWholeLine
// bytes is not written: one error says so, and later events go on. A file that an earlier run
// left ending mid-line gets a line break first. If the file cannot be opened or written, one
// error names the file and the reason, and later events are dropped.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/line_file.h"
#include "platform/services/analytics_service.h"

namespace skewer {

struct DesktopAnalyticsSettings {
    std::filesystem::path dataFolder;  // must exist; the file is made inside it
};

class DesktopAnalytics final : public AnalyticsService {
  public:
    /// Name of the events file inside the data folder.
    static constexpr std::string_view kFileName = "analytics.jsonl";

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// Makes the back end; `clock` gives the event times (the system clock unless tests pass one).
    explicit DesktopAnalytics(DesktopAnalyticsSettings settings, Clock clock = {});
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    /// Opens the file for appending and writes the events kept so far; later calls do nothing.
    void Initialize() override;

    /// Returns the path of the events file.
    [[nodiscard]] std::filesystem::path filePath() const;

  protected:
    void SendProgression(ProgressionStatus status,
                         std::span<const std::string_view> names) override;

  private:
    enum class State { NotStarted, Open, Failed };

    void WriteLine(const std::string& line);
    void Fail(std::string_view action, int error);

    DesktopAnalyticsSettings settings_;
    Clock clock_;
    State state_ = State::NotStarted;
    LineFile file_;
    std::vector<std::string> pending_;  // lines made before Initialize()
};

/// Formats a time as ISO-8601 UTC text with milliseconds, e.g. "2024-05-01T12:34:56.789Z".
[[nodiscard]] std::string FormatUtcTime(std::chrono::system_clock::time_point time);

}  // namespace skewer
