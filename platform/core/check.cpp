#include "platform/core/check.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace skewer::detail {

void CheckFailed(const char* reason, const char* file, int line) {
    static bool failing = false;  // a sink that fails a check itself must not loop
    const std::string message = fmt::format("Check failed: {} ({}:{})", reason, file, line);
    bool onStderr = false;
    if (!failing) {
        failing = true;
        onStderr = Log::ConsoleOn();  // the console copy of an error goes to stderr
        Log::Error(message);
    }
    if (!onStderr) {
        std::fputs(message.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    std::abort();
}

}  // namespace skewer::detail
