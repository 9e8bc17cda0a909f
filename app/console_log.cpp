/*
 * Switches log output between the log's own console and a stderr sink; constructor, destructor and
 * callers all go through SetHeadless.
 */
#include "app/console_log.h"

#include <cstdio>

namespace skewer::app {

ConsoleLog::ConsoleLog(bool headless, bool dev) : dev_(dev) {
    SetHeadless(headless);
}

ConsoleLog::~ConsoleLog() {
    SetHeadless(false);
}

void ConsoleLog::SetHeadless(bool headless) {
    // A nonzero sink_ marks headless mode, so asking for the current mode again adds no second
    // sink.
    if (headless == (sink_ != 0)) return;
    if (!headless) {
        Log::RemoveSink(sink_);
        sink_ = 0;
        Log::SetConsole(true);
        return;
    }
    Log::SetConsole(false);
    sink_ = Log::AddSink([dev = dev_](LogLevel level, std::string_view message) {
        if (level != LogLevel::Error && !dev) return;
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fputc('\n', stderr);
    });
}

}  // namespace skewer::app
