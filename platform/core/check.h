#pragma once
// SKEWER_CHECK: an invariant check that stays on in every build, Release included. When its
// condition is false it writes "Check failed: <reason> (<file>:<line>)" to the error log (the
// log file and every other sink) and to stderr, then aborts.
//
// Use:
//   SKEWER_CHECK(current != nullptr, "no engine is running");
//
// Only for broken invariants: things no file, store or command line can cause, where going on
// would dereference null or index out of range. Bad input is never a check: it stays a clear
// message naming the file, the field and the reason.

namespace skewer::detail {
/// Logs the failed check and aborts; called by SKEWER_CHECK only.
[[noreturn]] void CheckFailed(const char* reason, const char* file, int line);
}  // namespace skewer::detail

#define SKEWER_CHECK(condition, reason)                                  \
    do {                                                                 \
        if (!(condition)) [[unlikely]]                                   \
            ::skewer::detail::CheckFailed((reason), __FILE__, __LINE__); \
    } while (false)
