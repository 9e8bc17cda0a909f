#pragma once
// Printable text for one line of a message: control bytes of outside text (file names, keys,
// reports of other libraries) written as escapes, so that a name holding a line break cannot
// add a line of its own to a log or a list of faults.
//
// Use:
//   Log::Error("Cannot read " + Printable(path.string()));

#include <string>
#include <string_view>

namespace skewer {

/// Returns `text` with \n, \r and \t written as those escapes, every other byte below 0x20
/// and 0x7f as \xNN; other bytes (UTF-8 included) stay as they are.
[[nodiscard]] std::string Printable(std::string_view text);

}  // namespace skewer
