/*
 * Turns slips in JSON text into hints: the known key nearest to a misspelt one, the likely cause
 * of a parse error, and the line and column of a byte. The three functions share no state, and an
 * empty string or nullopt means there is no hint to give. FindJsonSlip takes an error offset
 * counted from 1 but reports its slip counted from 0, which is the kind of offset PlaceOf expects.
 */
#include "content/level_text_hints.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace skewer::content {
namespace {

constexpr size_t kShortKey = 4;  // letters up to which only one edit is taken for a slip

char Lower(char c) {
    // std::tolower is undefined for negative values, which a byte of UTF-8 text can be where char
    // is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Edits from `a` to `b`: letters added, dropped or changed, and neighbours swapped (the
// optimal string alignment distance).
size_t Edits(std::string_view a, std::string_view b) {
    const size_t n = a.size(), m = b.size();
    // d[i][j] is the number of edits from the first i letters of a to the first j of b, so row 0
    // is all additions and column 0 all drops.
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Without this case a swap would cost two changes; with it "raduis" is 1 edit from
            // "radius".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

size_t SkipSpaceBack(std::string_view text, size_t end) {
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' ||
                       text[end - 1] == '\r'))
        --end;
    return end;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && SameIgnoringCase(text.substr(0, word.size()), word);
}

}  // namespace

std::string ClosestKey(std::string_view key, std::initializer_list<const char*> known) {
    constexpr size_t kKeyLimit = 64;  // longer text is no slip of a known key
    if (key.empty() || key.size() > kKeyLimit) return {};
    const size_t limit = key.size() <= kShortKey ? 1 : 2;  // edits
    std::string best;
    // Starts one above the limit so that a candidate at the limit still counts; the strict
    // comparison below keeps the earlier of two equals.
    size_t bestEdits = limit + 1;
    for (const char* k : known) {
        if (SameIgnoringCase(key, k)) return k;
        const std::string_view candidate(k);
        const size_t gap = key.size() > candidate.size() ? key.size() - candidate.size()
                                                         : candidate.size() - key.size();
        // One edit alters the length by at most one, so the table need not be filled for these.
        if (gap > limit) continue;  // more letters apart than edits allowed
        const size_t edits = Edits(key, candidate);
        // The second test refuses a candidate that would have to be replaced whole, such as "x"
        // for "q".
        if (edits < bestEdits && edits < candidate.size()) {
            best = k;
            bestEdits = edits;
        }
    }
    return best;
}

std::optional<JsonSlip> FindJsonSlip(std::string_view text, size_t errorOffset) {
    if (errorOffset == 0 || errorOffset > text.size()) return std::nullopt;
    const size_t at = errorOffset - 1;  // the byte the parser stopped on
    const char c = text[at];
    if (c == '}' || c == ']') {
        // In "[1, 2, ]" the parser stops on the bracket at 7; skipping the space back gives 6, and
        // the comma at 5 is reported.
        const size_t before = SkipSpaceBack(text, at);
        if (before > 0 && text[before - 1] == ',')
            return JsonSlip{before - 1, std::string("a comma after the last item (JSON allows no "
                                                    "comma before '") +
                                            c + "': remove it)"};
        return std::nullopt;
    }
    if (c == '/' && at + 1 < text.size() && (text[at + 1] == '/' || text[at + 1] == '*'))
        return JsonSlip{at,
                        "a comment (JSON has no comments: remove it, or keep notes in a "
                        "file of their own)"};
    // NaN and Infinity are no JSON numbers; the parser stops on their first letter, or on the
    // letter after the minus sign.
    const size_t word = (at > 0 && text[at - 1] == '-') ? at - 1 : at;
    const std::string_view rest = text.substr(at);
    if (StartsWithWord(rest, "nan") || StartsWithWord(rest, "inf"))
        return JsonSlip{word,
                        "NaN and Infinity are not JSON numbers: write a number within the "
                        "key's range"};
    return std::nullopt;
}

TextPlace PlaceOf(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const size_t lineStart = before.rfind('\n');
    return {1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n')),
            lineStart == std::string_view::npos ? offset + 1 : offset - lineStart};
}

}  // namespace skewer::content
