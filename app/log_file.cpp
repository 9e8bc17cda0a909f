/*
 * Formats log messages into single lines and appends them to a file through a sink registered with
 * Log. The constructor registers the sink last, once the file is open and known to be regular, and
 * the destructor removes it. After a failed write the file is closed and later messages are
 * dropped here, while the sink stays registered.
 */
#include "app/log_file.h"

#include <fmt/format.h>

#include <utility>

#include "platform/services/desktop/desktop_analytics.h"

namespace skewer::app {

LogFile::LogFile(std::filesystem::path path, Clock clock)
    : path_(std::move(path)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
    if (const int error = file_.Open(path_); error != 0) {
        Log::Error(
            fmt::format("Cannot write the log file {}: {}", path_.string(), ErrnoText(error)));
        return;
    }
    // A pipe would hold the game once its reader stops reading, a device swallows the log.
    if (!file_.isRegularFile()) {
        file_ = LineFile();
        Log::Error(
            fmt::format("Cannot write the log file {}: it is not a regular file", path_.string()));
        return;
    }
    // The sink holds `this`, so the object must stay at its address until the destructor removes
    // the sink.
    token_ =
        Log::AddSink([this](LogLevel level, std::string_view message) { Write(level, message); });
}

LogFile::~LogFile() {
    // token_ is still 0 when the constructor returned early, without a sink to remove.
    if (token_ != 0) Log::RemoveSink(token_);
}

std::string LogFile::FormatLine(std::chrono::system_clock::time_point time, LogLevel level,
                                std::string_view message) {
    std::string line =
        fmt::format("{} {} ", FormatUtcTime(time), level == LogLevel::Error ? "ERROR" : "DEBUG");
    for (char c : message) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line;
}

void LogFile::Write(LogLevel level, std::string_view message) {
    if (!file_.isOpen()) return;
    if (const int error = file_.Append(FormatLine(clock_(), level, message), false); error != 0) {
        file_ = LineFile();  // closed first: the error below must not come back here
        Log::Error(fmt::format("Cannot write the log file {}: {}; the log goes on the console only",
                               path_.string(), ErrnoText(error)));
    }
}

}  // namespace skewer::app
