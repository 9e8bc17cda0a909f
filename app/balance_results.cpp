/*
 * Turns the raw traces of one level's runs into the numbers of a report. ReadRunOutcome judges how
 * a process ended and what it wrote, and hands a lone line to ParseResultLine, which matches its
 * fixed part by pattern and leaves the optional fields to ReadFields. Summarize then folds the
 * parsed results of a level into counts and means, and WilsonInterval gives the spread of the win
 * rate. The seed functions stand apart and depend only on their arguments. Bad input comes back as
 * an empty optional or an error text, and nothing is kept between calls except the compiled
 * patterns.
 */
#include "app/balance_results.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <regex>
#include <set>
#include <sstream>

#include "app/content_digest.h"

namespace skewer::app {
namespace {

// The whole text must be the number: "12x" stops before its end and gives nothing, as do empty
// text and a value too large for T.
template <class T>
std::optional<T> ReadNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

std::string_view View(const std::ssub_match& m) {
    return {&*m.first, static_cast<size_t>(m.length())};
}

// Returns the last line of `text` that holds more than spaces, cut to a readable length.
std::string LastLine(std::string_view text) {
    constexpr size_t kMaxQuote = 300;  // characters
    while (!text.empty()) {
        // A trailing line end gives an empty last line, which the loop skips: "boom\n\n" yields
        // "", "" and then "boom". When no line end is left, `text` becomes empty and the loop
        // stops.
        const size_t start = text.find_last_of('\n', text.size() - 1);
        std::string_view line = start == std::string_view::npos ? text : text.substr(start + 1);
        text = start == std::string_view::npos ? std::string_view{} : text.substr(0, start);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            return std::string(line.substr(0, kMaxQuote));
    }
    return {};
}

std::string WithLastLine(std::string what, std::string_view err) {
    const std::string last = LastLine(err);
    return last.empty() ? what : what + ": " + last;
}

LossReason ReasonNamed(std::string_view word) {
    if (word == "knocked-over") return LossReason::KnockedOver;
    if (word == "empty-spear") return LossReason::EmptySpear;
    return LossReason::Other;
}

// Reads the fields after a result line's frames, " key=value" each; false when one is not a
// field of a result line, is given twice, or does not read.
bool ReadFields(std::string_view tail, RunResult& r) {
    static const std::regex kField(R"( (reason|time)=([a-z-]+|\d+(\.\d+)?))");
    std::set<std::string> seen;
    const std::string text(tail);
    for (auto it = text.cbegin(); it != text.cend();) {
        std::smatch m;
        // match_continuous makes each field begin exactly where the one before ended, so stray
        // text between fields fails the line instead of being skipped.
        if (!std::regex_search(it, text.cend(), m, kField, std::regex_constants::match_continuous))
            return false;
        const std::string key = m[1];
        const std::string_view value = View(m[2]);
        if (!seen.insert(key).second) return false;
        if (key == "reason") {
            // Relies on the caller having set r.won already. The pattern lets a reason be a
            // number, so digits are refused here.
            if (r.won || value.find_first_of("0123456789") != std::string_view::npos) return false;
            r.reason = ReasonNamed(value);
        } else {
            const std::optional<double> seconds = ReadNumber<double>(value);
            // The pattern also lets letters through for time, and from_chars reads "inf" and "nan"
            // as numbers; without the finite check one such line would spoil a level's mean.
            if (!seconds || !std::isfinite(*seconds)) return false;
            r.seconds = *seconds;
        }
        it = m[0].second;
    }
    return true;
}

}  // namespace

std::optional<RunResult> ParseResultLine(std::string_view line) {
    static const std::regex kWon(R"(level (-?\d+) won bodies=(\d+) marker=(\d+) frames=(\d+)(.*))");
    static const std::regex kLost(R"(level (-?\d+) lost bodies=(\d+) frames=(\d+)(.*))");
    // The matches and `tail` point into this copy, so it must live until ReadFields is done.
    const std::string text(line);
    std::smatch m;
    RunResult r;
    std::string_view tail;
    // Only `marker` starts with a value: a lost line has none to read, and must still pass the
    // check that all four are there.
    std::optional<int> level, bodies, marker = 0;
    std::optional<int64_t> frames;
    if (std::regex_match(text, m, kWon)) {
        r.won = true;
        level = ReadNumber<int>(View(m[1]));
        bodies = ReadNumber<int>(View(m[2]));
        marker = ReadNumber<int>(View(m[3]));
        frames = ReadNumber<int64_t>(View(m[4]));
        tail = View(m[5]);
    } else if (std::regex_match(text, m, kLost)) {
        level = ReadNumber<int>(View(m[1]));
        bodies = ReadNumber<int>(View(m[2]));
        frames = ReadNumber<int64_t>(View(m[3]));
        tail = View(m[4]);
    } else {
        return std::nullopt;
    }
    // Digits that fit the pattern can still overflow, as in level 99999999999, which ends here.
    if (!level || !bodies || !marker || !frames) return std::nullopt;
    r.level = *level;
    r.bodies = *bodies;
    r.marker = *marker;
    r.frames = *frames;
    if (!ReadFields(tail, r)) return std::nullopt;
    return r;
}

RunOutcome ReadRunOutcome(int level, ProcessEnd end, std::string_view out, std::string_view err) {
    // The signal comes first because a killed process leaves `code` at 0, which would otherwise
    // pass for a normal exit.
    if (end.signal > 0)
        return {std::nullopt, WithLastLine(fmt::format("killed by signal {} ({})", end.signal,
                                                       strsignal(end.signal)),
                                           err)};
    if (end.code != 0)
        return {std::nullopt, WithLastLine(fmt::format("exit status {}", end.code), err)};
    // The first line end must also be the last character. "a\nb\n" has its first at 1 but its size
    // less one is 3, so two lines are refused.
    if (out.empty() || out.back() != '\n' || out.find('\n') != out.size() - 1)
        return {std::nullopt, out.empty()
                                  ? WithLastLine("no result line", err)
                                  : fmt::format("not one result line: '{}'", LastLine(out))};
    const std::optional<RunResult> result = ParseResultLine(out.substr(0, out.size() - 1));
    if (!result) return {std::nullopt, fmt::format("not a result line: '{}'", LastLine(out))};
    if (result->level != level)
        return {std::nullopt, fmt::format("played level {} instead", result->level)};
    return {result, {}};
}

uint64_t LevelSeed(uint64_t base, std::string_view fileName) {
    // The base seed's eight bytes, little-endian, then the name: a base of 1 and a base of 2
    // give unrelated seeds for the same level.
    std::string bytes(8, '\0');
    // The cast keeps the low byte of each shift: a base of 258 gives 2, 1 and six zeros, on a
    // machine of either byte order.
    for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(base >> (8 * i));
    return Fnv1a64(fileName, Fnv1a64(bytes));
}

uint64_t RunSeed(uint64_t base, std::string_view fileName, int run) {
    return LevelSeed(base, fileName) + static_cast<uint64_t>(run);  // wraps
}

// Needs `wins` from 0 to `runs`; outside that the square root can get a negative number. The range
// keeps a width even at the extremes: 0 wins in 10 runs give a centre and a half width of about
// 0.139 each, so 0 to about 27.8 percent.
Interval WilsonInterval(int wins, int runs) {
    if (runs <= 0) return {0, 100};
    constexpr double z = 1.959963984540054;  // the two-sided 95 % point of the normal law
    const double n = runs, p = static_cast<double>(wins) / n;
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {100 * std::max(0.0, centre - half), 100 * std::min(1.0, centre + half)};
}

LevelSummary Summarize(int level, std::string name, std::span<const RunResult> results,
                       double frameTime) {
    LevelSummary s;
    s.level = level;
    s.name = std::move(name);
    s.runs = static_cast<int>(results.size());
    // Starts false without results, since the loop below can only clear it.
    s.measuredTime = !results.empty();
    double bodies = 0, markers = 0, seconds = 0;
    for (const RunResult& r : results) {
        bodies += r.bodies;
        // Each run falls back on its own, so a mean may mix given and computed times; 90 frames at
        // 1/60 s count as 1.5 s.
        seconds += r.seconds.value_or(static_cast<double>(r.frames) * frameTime);
        s.measuredTime = s.measuredTime && r.seconds.has_value();
        if (r.won) {
            ++s.wins;
            markers += r.marker;
        } else if (r.reason == LossReason::KnockedOver) {
            ++s.knockedOver;
        } else if (r.reason == LossReason::EmptySpear) {
            // A loss without a reason lands in the last branch with the unknown ones, so wins and
            // the three loss counts add up to `runs`.
            ++s.emptySpear;
        } else {
            ++s.otherLosses;
        }
    }
    if (s.runs > 0) {
        s.meanBodies = bodies / s.runs;
        s.meanSeconds = seconds / s.runs;
    }
    // Stays empty without a win, so that "no throw to average" differs from a mean of 0.
    if (s.wins > 0) s.meanMarker = markers / s.wins;
    return s;
}

}  // namespace skewer::app
