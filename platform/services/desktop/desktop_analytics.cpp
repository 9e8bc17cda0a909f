/*
 * Turns progression events into JSON lines and moves them through three states. In NotStarted
 * finished lines collect in memory, in Open each goes straight to the file, and in Failed events
 * are dropped. Initialize() leaves NotStarted, and an open or write error leads through Fail() to
 * Failed, from which nothing leads back.
 */
#include "platform/services/desktop/desktop_analytics.h"

#include <fmt/format.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace skewer {
std::string FormatUtcTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Floor rounds towards the past, so the clock part stays non-negative even before 1970: -1 ms
    // falls on day -1 and leaves 23:59:59.999.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss clock{ms - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

DesktopAnalytics::DesktopAnalytics(DesktopAnalyticsSettings settings, Clock clock)
    : settings_(std::move(settings)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

DesktopAnalytics::~DesktopAnalytics() = default;

std::filesystem::path DesktopAnalytics::filePath() const {
    return settings_.dataFolder / kFileName;
}

void DesktopAnalytics::Initialize() {
    if (state_ != State::NotStarted) return;
    if (const int error = file_.Open(filePath()); error != 0) {
        Fail("open", error);
        return;
    }
    // Must be set before the loop below, because WriteLine() ignores lines in any state but Open.
    state_ = State::Open;
    // The loop runs over a local list because a failing write calls Fail(), which clears pending_.
    // The remaining lines then find the state Failed and are skipped.
    std::vector<std::string> pending = std::move(pending_);
    pending_.clear();
    for (const std::string& line : pending) WriteLine(line);
}

void DesktopAnalytics::SendProgression(ProgressionStatus status,
                                       std::span<const std::string_view> names) {
    if (state_ == State::Failed) return;
    nlohmann::ordered_json event;
    event["time"] = FormatUtcTime(clock_());
    event["status"] = ToString(status);
    // Set to an array up front so that an event without names is written with [] rather than
    // without the key.
    event["progression"] = nlohmann::ordered_json::array();
    for (std::string_view name : names) event["progression"].push_back(name);
    // Names come from the game; bytes that are not UTF-8 become U+FFFD instead of throwing.
    std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (state_ == State::NotStarted) {
        pending_.push_back(std::move(line));
    } else {
        WriteLine(line);
    }
}

void DesktopAnalytics::WriteLine(const std::string& line) {
    if (state_ != State::Open) return;
    const int error = file_.AppendWhole(line, true);
    if (error == EMSGSIZE) {
        // Only lines of a bounded size are kept whole on a kill; the game's events are far
        // shorter, so this one is left out and the later ones go on.
        Log::Error(
            fmt::format("Analytics: an event of {} bytes is longer than {}; it is not "
                        "written to {}",
                        line.size(), LineFile::kMaxWholeLine, filePath().string()));
        return;
    }
    if (error != 0) Fail("write", error);
}

void DesktopAnalytics::Fail(std::string_view action, int error) {
    // Ends writing for good: with this state set, Initialize() returns early and SendProgression()
    // builds no more lines, so the error below is logged a single time.
    state_ = State::Failed;
    file_ = LineFile();
    pending_.clear();
    Log::Error(
        fmt::format("Analytics: cannot {} {}: {}", action, filePath().string(), ErrnoText(error)));
}

}  // namespace skewer
