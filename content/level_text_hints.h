#pragma once
// Hints for the commonest slips in a hand-written level file, so that a fault says how to mend
// it: the known key an unknown one was probably meant to be ("postion": "position"), and the
// JSON mistakes people carry over from other formats (a comma after the last item, a comment,
// NaN or Infinity).
//
// Use (the level loader):
//   if (std::string near = ClosestKey("postion", {"position", "facing"}); !near.empty())
//       reason += "; did you mean \"" + near + "\"?";
//   if (std::optional<JsonSlip> slip = FindJsonSlip(text, errorOffset)) reason += slip->hint;
//
// Nothing here knows the level format; the callers pass the keys and the text.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace skewer::content {

/// Returns the key of `known` that `key` was most probably meant to be: the same word in
/// other letter case, or one at most two edits away (a letter added, dropped, changed or two
/// swapped; one edit for keys of up to four letters); "" when none is that close.
[[nodiscard]] std::string ClosestKey(std::string_view key,
                                     std::initializer_list<const char*> known);

/// A JSON slip found where a parser stopped.
struct JsonSlip {
    size_t offset = 0;  ///< byte offset of the slip in the text (the comma, the comment, ...)
    std::string hint;   ///< what is wrong and how to mend it, e.g. "a comment (JSON has none...)"
};

/// Looks at the text around `errorOffset` (the byte offset at which the parser gave up) for a
/// comma before a closing bracket, a comment, or NaN / Infinity; nothing when it is none of
/// these.
[[nodiscard]] std::optional<JsonSlip> FindJsonSlip(std::string_view text, size_t errorOffset);

/// Returns the 1-based line and column of byte `offset` in `text`.
struct TextPlace {
    size_t line = 1;
    size_t column = 1;
};
[[nodiscard]] TextPlace PlaceOf(std::string_view text, size_t offset);

}  // namespace skewer::content
