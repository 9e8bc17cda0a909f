#pragma once
// The engine's two logs: a debug log and an error log.
//
// Use: Log::Debug("LOADED LEVEL"); Log::Error("Vector is empty");
// Each call is one message; sinks receive the text exactly as written. The application adds a
// file sink (log.txt in the data folder); tests add a LogCapture and read the lines back.
// By default messages also go to the console (stdout for debug, stderr for errors).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace skewer {

enum class LogLevel { Debug, Error };

namespace Log {

/// Writes one message to the debug log.
void Debug(std::string_view message);
/// Writes one message to the error log.
void Error(std::string_view message);

using Sink = std::function<void(LogLevel, std::string_view)>;
/// Adds a sink that receives every later message; returns a token for RemoveSink.
int AddSink(Sink sink);
/// Removes the sink added under this token; unknown tokens are ignored.
void RemoveSink(int token);
/// Turns the console copy of every message on or off (on at start).
void SetConsole(bool on);
/// True while messages are copied to the console.
[[nodiscard]] bool ConsoleOn();

}  // namespace Log

/// Records every message written while it lives; for tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& debug() const { return debug_; }
    [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }
    /// Counts debug and error lines equal to `message`.
    [[nodiscard]] int Count(std::string_view message) const;
    void Clear();

  private:
    int token_;
    std::vector<std::string> debug_;
    std::vector<std::string> errors_;
};

}  // namespace skewer
