#pragma once
// LogFile: appends every log message, while it lives, as one line to a file (log.txt in the
// data folder). Each line starts with the time (UTC, milliseconds) and the level and ends with
// the message text; line breaks inside a message are written as \n, so a line is a message:
//   2024-05-01T12:34:56.789Z DEBUG LOADED LEVEL
//   2024-05-01T12:34:57.002Z ERROR Cannot write /tmp/shot.png: No space left on device
//
// A file that cannot be opened or written, or is not a regular file (a pipe, a device), gives
// one error naming it and the reason; the game goes on without it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/files/line_file.h"

namespace skewer::app {

class LogFile {
  public:
    /// Name of the log file inside the data folder.
    static constexpr std::string_view kFileName = "log.txt";

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// Opens `path` for appending and adds the log sink; `clock` gives the line times (the
    /// system clock unless tests pass one).
    explicit LogFile(std::filesystem::path path, Clock clock = {});
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Returns the line written for one message.
    [[nodiscard]] static std::string FormatLine(std::chrono::system_clock::time_point time,
                                                LogLevel level, std::string_view message);

  private:
    void Write(LogLevel level, std::string_view message);

    std::filesystem::path path_;
    Clock clock_;
    LineFile file_;
    int token_ = 0;
};

}  // namespace skewer::app
