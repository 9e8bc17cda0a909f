#pragma once
// The executable's standard streams. A process started with one of them closed gets a
// read-only /dev/null in its place, so that no file the run opens later (the log, the events)
// takes the place of standard output and receives the result lines, while a write to it still
// fails as it would to a closed one. What the run writes to standard output (result lines, the
// level check, the balancing summary, the usage) must arrive: a write that failed (a full
// disk, a closed or broken stream) turns a successful exit into status 1, with the reason on
// standard error.
//
// Use (app/main.cpp):
//   app::KeepStandardStreamsOpen();       // first of all
//   /* ... the run ... */
//   return app::AfterStandardOutput(status);

#include <ostream>
#include <string>

namespace skewer::app {

/// Exit status of a run whose standard output could not be written.
inline constexpr int kOutputNotWritten = 1;

/// Puts a read-only /dev/null in place of each standard stream that is closed.
void KeepStandardStreamsOpen();

/// Flushes `out` and returns why a write to it failed ("" when none did). `errno` must still
/// hold the failed write's reason when the failure was earlier.
[[nodiscard]] std::string StreamError(std::ostream& out);

/// Returns `status`, or kOutputNotWritten (when `status` is 0) after saying on standard error
/// why standard output could not be written.
[[nodiscard]] int AfterStandardOutput(int status);

}  // namespace skewer::app
