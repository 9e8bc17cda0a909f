#include "app/balance_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <regex>
#include <vector>

namespace skewer::app {
namespace {

template <class T>
std::optional<T> ReadNumber(const std::ssub_match& text) {
    T value{};
    const char* begin = &*text.first;
    const char* end = begin + text.length();
    const auto [p, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || p != end) return std::nullopt;
    return value;
}

// Returns the last line of `text` that holds more than spaces, cut to a readable length.
std::string LastLine(std::string_view text) {
    constexpr size_t kMaxQuote = 300;  // characters
    while (!text.empty()) {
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

// A table cell may not hold the column separator.
std::string TableText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// Returns "1/60 s" for a frame time that is a whole fraction of a second, else "0.025 s".
std::string FrameTimeText(double frameTime) {
    const double perSecond = 1 / frameTime;
    if (std::abs(perSecond - std::round(perSecond)) < 1e-3)
        return fmt::format("1/{} s", std::lround(perSecond));
    return fmt::format("{:g} s", frameTime);
}

std::string CommandText(const ReportHeader& h) {
    std::string command = fmt::format("skewer --balance --runs {} --seed {}", h.runs, h.seed);
    if (h.jitter != 1) command += fmt::format(" --autoplay-jitter {}", h.jitter);
    if (!h.content.empty()) command += " --content " + h.content;
    return command;
}

// ---- The chart ------------------------------------------------------------------------------
// Sizes in SVG user units (pixels when shown at 100 %).
constexpr double kWidth = 800, kHeight = 440;
constexpr double kLeft = 80, kRight = 720, kTop = 70, kBottom = 360;  // the plot area
constexpr int kMaxLevelLabels = 20;  // level numbers written under the axis at most
constexpr int kMaxDurationTicks = 6;
constexpr const char* kWinColour = "#1f5fa8";
constexpr const char* kDurationColour = "#d2691e";

// Returns a tick step of 1, 2 or 5 × 10^k for an axis from 0 to `max` with at most `ticks`
// steps.
double TickStep(double max, int ticks) {
    if (!(max > 0)) return 1;
    const double base = std::pow(10, std::floor(std::log10(max / ticks)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (max / (base * m) <= ticks) return base * m;
    return base * 10;
}

double LevelX(size_t index, size_t count) {
    return kLeft +
           (static_cast<double>(index) + 0.5) * (kRight - kLeft) / static_cast<double>(count);
}

double ValueY(double value, double top) {
    return kBottom - std::clamp(value / top, 0.0, 1.0) * (kBottom - kTop);
}

}  // namespace

std::optional<RunResult> ParseResultLine(std::string_view line) {
    static const std::regex kWon(R"(level (-?\d+) won bodies=(\d+) marker=(\d+) frames=(\d+))");
    static const std::regex kLost(
        R"(level (-?\d+) lost bodies=(\d+) frames=(\d+)( reason=(knocked-over|empty-spear))?)");
    const std::string text(line);
    std::smatch m;
    RunResult r;
    if (std::regex_match(text, m, kWon)) {
        const auto level = ReadNumber<int>(m[1]), bodies = ReadNumber<int>(m[2]),
                   marker = ReadNumber<int>(m[3]);
        const auto frames = ReadNumber<int64_t>(m[4]);
        if (!level || !bodies || !marker || !frames) return std::nullopt;
        return RunResult{*level, true, *bodies, *marker, *frames};
    }
    if (std::regex_match(text, m, kLost)) {
        const auto level = ReadNumber<int>(m[1]), bodies = ReadNumber<int>(m[2]);
        const auto frames = ReadNumber<int64_t>(m[3]);
        if (!level || !bodies || !frames) return std::nullopt;
        const LossReason reason = !m[5].matched                 ? LossReason::None
                                  : m[5].str() == "empty-spear" ? LossReason::EmptySpear
                                                                : LossReason::KnockedOver;
        return RunResult{*level, false, *bodies, 0, *frames, reason};
    }
    return std::nullopt;
}

RunOutcome ReadRunOutcome(int level, ProcessEnd end, std::string_view out, std::string_view err) {
    if (end.signal > 0)
        return {std::nullopt, WithLastLine(fmt::format("killed by signal {} ({})", end.signal,
                                                       strsignal(end.signal)),
                                           err)};
    if (end.code != 0)
        return {std::nullopt, WithLastLine(fmt::format("exit status {}", end.code), err)};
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

uint64_t RunSeed(uint64_t base, int level, int run, int runs) {
    // Unsigned arithmetic wraps, so every base seed works.
    return base + static_cast<uint64_t>(level - 1) * static_cast<uint64_t>(runs) +
           static_cast<uint64_t>(run);
}

LevelSummary Summarize(int level, std::string name, std::span<const RunResult> results,
                       double frameTime) {
    LevelSummary s;
    s.level = level;
    s.name = std::move(name);
    s.runs = static_cast<int>(results.size());
    double bodies = 0, markers = 0, frames = 0;
    for (const RunResult& r : results) {
        bodies += r.bodies;
        frames += static_cast<double>(r.frames);
        if (r.won) {
            ++s.wins;
            markers += r.marker;
        }
        s.knockedOver += r.reason == LossReason::KnockedOver;
        s.emptySpear += r.reason == LossReason::EmptySpear;
    }
    if (s.runs > 0) {
        s.meanBodies = bodies / s.runs;
        s.meanSeconds = frames / s.runs * frameTime;
    }
    if (s.wins > 0) s.meanMarker = markers / s.wins;
    return s;
}

std::string FormatMarkdown(const ReportHeader& h, std::span<const LevelSummary> levels) {
    std::string md = "# Balancing report\n\n";
    md += fmt::format(
        "Every level played {} times by the built-in player at jitter {:g} (0 plays exactly; "
        "1 stands for an average new player: late stance changes, loose aim, nearer shield "
        "decisions). Each run is a separate headless process of the game, without the screens "
        "(no menus, win or lose screens): it starts at its level on a fresh store in a "
        "temporary folder and ends at that level's first result. Run r (from 0) of level L has "
        "seed {} + (L − 1) × {} + r. Levels: {}.\n\n",
        h.runs, h.jitter, h.seed, h.runs,
        h.content.empty() ? std::string("the shipped ones") : "`" + h.content + "`");
    md += fmt::format("Made with `{}`.\n\n", CommandText(h));
    md += fmt::format(
        "- Win rate: the share of runs won.\n"
        "- Mean bodies: the bodies on the spear at the end of a run, over all runs.\n"
        "- Mean marker: the marker the throw reached, over won runs only (– where none was "
        "won).\n"
        "- Mean duration: seconds of game time from the level's opening to its result (frames "
        "× {}), over all runs.\n"
        "- Knocked over, Empty spear: the lost runs by why they were lost (the `reason` of their "
        "result lines): a big enemy met the spear, or the throw reached no marker.\n\n",
        FrameTimeText(h.frameTime));
    md +=
        "| Level | File | Runs | Won | Win rate | Mean bodies | Mean marker (won runs) | Mean "
        "duration (s) | Knocked over | Empty spear |\n";
    md += "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const LevelSummary& l : levels) {
        md += fmt::format("| {} | {} | {} | {} | {:.1f}% | {:.1f} | {} | {:.1f} | {} | {} |\n",
                          l.level, TableText(l.name), l.runs, l.wins, l.winPercent(), l.meanBodies,
                          l.meanMarker ? fmt::format("{:.1f}", *l.meanMarker) : "–", l.meanSeconds,
                          l.knockedOver, l.emptySpear);
    }
    md += "\n![Win rate and mean duration by level](balance.svg)\n";
    return md;
}

std::string FormatSvg(const ReportHeader& h, std::span<const LevelSummary> levels) {
    const size_t count = std::max<size_t>(levels.size(), 1);
    double longest = 0;
    for (const LevelSummary& l : levels) longest = std::max(longest, l.meanSeconds);
    const double step = TickStep(longest, kMaxDurationTicks);
    const double top = std::max(step, std::ceil(longest / step) * step);  // seconds
    const int decimals = step < 1 ? static_cast<int>(std::ceil(-std::log10(step))) : 0;

    std::string svg = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" "
        "viewBox=\"0 0 {0} {1}\" font-family=\"DejaVu Sans, Arial, sans-serif\" "
        "font-size=\"12\">\n"
        "<title>Win rate and mean duration by level</title>\n"
        "<rect x=\"0\" y=\"0\" width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n"
        "<text x=\"{2}\" y=\"26\" text-anchor=\"middle\" font-size=\"17\" "
        "font-weight=\"bold\">Win rate and mean duration by level</text>\n"
        "<text x=\"{2}\" y=\"46\" text-anchor=\"middle\" fill=\"#555555\">{3} runs per level, "
        "built-in player at jitter {4:g}</text>\n",
        kWidth, kHeight, (kLeft + kRight) / 2, h.runs, h.jitter);

    // Grid and the left axis: win rate in percent.
    for (int percent = 0; percent <= 100; percent += 20) {
        const double y = ValueY(percent, 100);
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#dddddd\"/>\n"
            "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\" fill=\"{5}\">{6}</text>\n",
            kLeft, y, kRight, kLeft - 8, y + 4, kWinColour, percent);
    }
    // The right axis: mean duration in seconds.
    for (double s = 0; s <= top + step / 2; s += step) {
        const double y = ValueY(s, top);
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#888888\"/>\n"
            "<text x=\"{3}\" y=\"{4:.1f}\" fill=\"{5}\">{6:.{7}f}</text>\n",
            kRight, y, kRight + 5, kRight + 8, y + 4, kDurationColour, s, decimals);
    }
    // The level axis.
    const size_t labelEvery = (levels.size() + kMaxLevelLabels - 1) / kMaxLevelLabels;
    for (size_t i = 0; i < levels.size(); ++i) {
        const double x = LevelX(i, count);
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" "
            "stroke=\"#888888\"/>\n",
            x, kBottom, kBottom + 5);
        if (i % std::max<size_t>(labelEvery, 1) == 0)
            svg += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x,
                               kBottom + 19, levels[i].level);
    }
    svg += fmt::format(
        "<path d=\"M {0} {1} V {2} H {3} V {1}\" fill=\"none\" stroke=\"#333333\"/>\n"
        "<text x=\"{4}\" y=\"{5}\" text-anchor=\"middle\">Level</text>\n"
        "<text transform=\"translate({6} {7}) rotate(-90)\" text-anchor=\"middle\" "
        "fill=\"{8}\">Win rate (%)</text>\n"
        "<text transform=\"translate({9} {7}) rotate(90)\" text-anchor=\"middle\" "
        "fill=\"{10}\">Mean duration (s)</text>\n",
        kLeft, kTop, kBottom, kRight, (kLeft + kRight) / 2, kBottom + 40, kLeft - 45,
        (kTop + kBottom) / 2, kWinColour, kRight + 55, kDurationColour);

    // The two series, each a line through its points.
    struct Series {
        const char* id;
        const char* colour;
        const char* dashes;
        double top;
        double (*value)(const LevelSummary&);
    };
    const Series series[] = {
        {"win-rate", kWinColour, "none", 100, [](const LevelSummary& l) { return l.winPercent(); }},
        {"duration", kDurationColour, "6 4", top,
         [](const LevelSummary& l) { return l.meanSeconds; }},
    };
    for (const Series& s : series) {
        std::string points, marks;
        for (size_t i = 0; i < levels.size(); ++i) {
            const double x = LevelX(i, count), y = ValueY(s.value(levels[i]), s.top);
            points += fmt::format("{}{:.1f},{:.1f}", points.empty() ? "" : " ", x, y);
            marks += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3.5\" fill=\"{}\"/>\n", x,
                                 y, s.colour);
        }
        svg += fmt::format(
            "<polyline id=\"{}\" points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\" "
            "stroke-dasharray=\"{}\"/>\n",
            s.id, points, s.colour, s.dashes);
        svg += marks;
    }

    // The legend, under the level axis.
    const double legendY = kHeight - 22;
    svg += fmt::format(
        "<line x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"{1}\" stroke=\"{3}\" stroke-width=\"2\"/>\n"
        "<text x=\"{4}\" y=\"{5}\">Win rate (%, left)</text>\n"
        "<line x1=\"{6}\" y1=\"{1}\" x2=\"{7}\" y2=\"{1}\" stroke=\"{8}\" stroke-width=\"2\" "
        "stroke-dasharray=\"6 4\"/>\n"
        "<text x=\"{9}\" y=\"{5}\">Mean duration (s, right)</text>\n",
        kLeft + 150, legendY, kLeft + 180, kWinColour, kLeft + 186, legendY + 4, kLeft + 320,
        kLeft + 350, kDurationColour, kLeft + 356);
    svg += "</svg>\n";
    return svg;
}

std::string FormatProgress(const LevelSummary& l, int levelCount) {
    return fmt::format("level {} of {} ({}): {} of {} won ({:.1f}%), {:.1f} bodies, {:.1f} s",
                       l.level, levelCount, l.name, l.wins, l.runs, l.winPercent(), l.meanBodies,
                       l.meanSeconds);
}

}  // namespace skewer::app
