/*
 * Passes each message to the console, when that is on, and then to the registered sinks in the
 * order they were added. Both log levels meet in Write, and the sink list, token counter and
 * console flag sit in one shared state made on first use. LogCapture is itself such a sink.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace skewer {
namespace {

struct SinkEntry {
    int token;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextToken = 1;
    bool console = true;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (s.console) {
        std::FILE* out = level == LogLevel::Error ? stderr : stdout;
        std::fwrite(message.data(), 1, message.size(), out);
        std::fputc('\n', out);
    }
    // Index walk: a sink may add or remove sinks while it runs.
    for (size_t i = 0; i < s.sinks.size(); ++i) {
        // Copied because a sink that adds or removes sinks can reallocate or shift the vector,
        // which would destroy the function while it is running.
        Log::Sink sink = s.sinks[i].sink;
        sink(level, message);
    }
}

}  // namespace

namespace Log {

void Debug(std::string_view message) {
    Write(LogLevel::Debug, message);
}
void Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

int AddSink(Sink sink) {
    LogState& s = State();
    // Tokens count up and are not handed out again after a removal, so an old token cannot remove
    // a later sink.
    int token = s.nextToken++;
    s.sinks.push_back({token, std::move(sink)});
    return token;
}

void RemoveSink(int token) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [token](const SinkEntry& e) { return e.token == token; });
}

void SetConsole(bool on) {
    State().console = on;
}

bool ConsoleOn() {
    return State().console;
}

}  // namespace Log

LogCapture::LogCapture() {
    // The sink captures this, so it must be removed before the object dies.
    token_ = Log::AddSink([this](LogLevel level, std::string_view message) {
        (level == LogLevel::Error ? errors_ : debug_).emplace_back(message);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(token_);
}

int LogCapture::Count(std::string_view message) const {
    auto same = [message](const std::string& line) { return line == message; };
    return static_cast<int>(std::count_if(debug_.begin(), debug_.end(), same) +
                            std::count_if(errors_.begin(), errors_.end(), same));
}

void LogCapture::Clear() {
    debug_.clear();
    errors_.clear();
}

}  // namespace skewer
