/*
 * Turns finished level summaries into text: a Markdown report, an SVG chart and a one-line
 * progress message. The functions only build and return strings; saving them is up to the caller,
 * and the report links to the chart as balance.svg. FormatMarkdown scans the levels once to settle
 * its wording and columns, then writes a row for each. FormatSvg drops levels that were not
 * played, picks a duration scale with TickStep, and places everything through LevelX and ValueY,
 * so ticks, whiskers and points line up. Win percentages and ranges come from LevelSummary's own
 * methods in all three outputs, which keeps them in agreement.
 */
#include "app/balance_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace skewer::app {
namespace {

// A table cell may not hold the column separator.
std::string TableText(std::string_view text) {
    // Puts a backslash before each separator, so "a|b" becomes "a\|b" and stays in one cell.
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// Returns "1/60 s" for a frame time that is a whole fraction of a second, else "0.025 s".
std::string FrameTimeText(double frameTime) {
    // The decision rests on the reciprocal: 0.025 gives 40 and prints as "1/40 s", while 0.03
    // gives 33.33 and prints as "0.03 s". The tolerance absorbs rounding in the division. A frame
    // time of 0 gives infinity, whose difference from itself is not a number, so the test fails
    // and "0 s" is printed.
    const double perSecond = 1 / frameTime;
    if (std::abs(perSecond - std::round(perSecond)) < 1e-3)
        return fmt::format("1/{} s", std::lround(perSecond));
    return fmt::format("{:g} s", frameTime);
}

// Rebuilds the command line from the header. Runs and seed are always written; the level, a jitter
// other than 1 and the content folder appear only when they apply.
std::string CommandText(const ReportHeader& h) {
    std::string command = fmt::format("skewer --balance --runs {} --seed {}", h.runs, h.seed);
    if (h.onlyLevel) command += fmt::format(" --level {}", *h.onlyLevel);
    if (h.jitter != 1) command += fmt::format(" --autoplay-jitter {}", h.jitter);
    if (!h.content.empty()) command += " --content " + h.content;
    return command;
}

// ---- The chart ------------------------------------------------------------------------------
// Sizes in SVG user units (pixels when shown at 100 %).
constexpr double kWidth = 800, kHeight = 440;
// SVG's y axis points down, so the bottom edge has the larger number. The plot is 640 by 290
// units, and the margins around it hold the title, axis labels and legend.
constexpr double kLeft = 80, kRight = 720, kTop = 70, kBottom = 360;  // the plot area
constexpr int kMaxLevelLabels = 20;  // level numbers written under the axis at most
constexpr int kMaxDurationTicks = 6;
constexpr const char* kWinColour = "#1f5fa8";
constexpr const char* kDurationColour = "#d2691e";

// Returns a tick step of 1, 2 or 5 × 10^k for an axis from 0 to `max` with at most `ticks`
// steps.
double TickStep(double max, int ticks) {
    // Written as a negated comparison so that a NaN maximum also takes this way out, along with
    // zero and negative ones.
    if (!(max > 0)) return 1;
    // The largest power of ten not above the ideal step. For a maximum of 47 and 6 ticks the ideal
    // is 7.83, so the base is 1; steps of 1, 2 and 5 would need 47, 23.5 and 9.4 ticks, and 10
    // needs 4.7, so 10 is returned.
    const double base = std::pow(10, std::floor(std::log10(max / ticks)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (max / (base * m) <= ticks) return base * m;
    // Ten times the base already exceeds the ideal step, so this is reached only if rounding
    // spoils the last comparison.
    return base * 10;
}

// Gives the centre of a level's slot, with the plot width shared equally. Four levels get 160
// units each and stand at x = 160, 320, 480 and 640. The count must not be zero.
double LevelX(size_t index, size_t count) {
    return kLeft +
           (static_cast<double>(index) + 0.5) * (kRight - kLeft) / static_cast<double>(count);
}

// Maps 0 to the bottom edge and `top` to the upper one, so 50 of 100 lands at y = 215. Values
// outside the scale are held at the edge, and `top` must be above zero.
double ValueY(double value, double top) {
    return kBottom - std::clamp(value / top, 0.0, 1.0) * (kBottom - kTop);
}

}  // namespace

std::string FormatMarkdown(const ReportHeader& h, std::span<const LevelSummary> levels) {
    bool anyOther = false, allMeasured = true;
    // This pass comes first because the text and table header below depend on all levels. One
    // level with other losses adds that column to every row. A level that was not played counts as
    // measured, since it has no duration that could need the frame-based explanation.
    for (const LevelSummary& l : levels) {
        anyOther = anyOther || l.otherLosses > 0;
        allMeasured = allMeasured && (l.measuredTime || !l.notPlayed.empty());
    }
    std::string md = "# Balancing report\n\n";
    md += fmt::format(
        "{} played {} times by the built-in player at jitter {:g} (0 plays exactly; 1 stands for "
        "an average new player: late stance changes, loose aim, nearer shield decisions). Each "
        "run is a separate headless process of the game, without the screens (no menus, win or "
        "lose screens): it starts at its level on a fresh store in a temporary folder and ends "
        "at that level's first result. Run r (from 0) of a level has the seed in the table's "
        "First seed column + r; that seed comes from the level's file name and the base seed "
        "{}, so a level keeps its figures when files are added or renamed around it. Levels: "
        "{}.\n\n",
        h.onlyLevel ? fmt::format("Level {}", *h.onlyLevel) : std::string("Every level"), h.runs,
        h.jitter, h.seed,
        h.content.empty() ? std::string("the shipped ones") : "`" + h.content + "`");
    md += fmt::format("Made with `{}`.\n\n", CommandText(h));
    md += fmt::format(
        "- Win rate: the share of runs won, and its 95 % range (the Wilson score interval): "
        "the win rate of many more runs would lie in it 19 times in 20.\n"
        "- Knocked over, Empty spear: runs lost because a big NPC met the spear, and because "
        "the throw had no body on it{}.\n"
        "- Mean bodies: the bodies on the spear at the end of a run, over all runs; most "
        "bodies: the most the level can give (its ordinary NPCs within reach and a group of 4 "
        "for each big one whose body lands on the ground, as `skewer --check-levels` works them "
        "out).\n"
        "- Mean marker: the marker the throw reached, over won runs only (– where none was "
        "won).\n"
        "- Mean duration: seconds of game time from the level's opening to its result, over "
        "all runs; {}.\n\n",
        anyOther ? "; Other losses: runs whose result line gives no reason" : "",
        allMeasured ? "slow motion counts at its own pace (a second of it at a tenth of the "
                      "speed is a tenth of a second of game time)"
                    : fmt::format("frames × {} where a run did not give its game time",
                                  FrameTimeText(h.frameTime)));
    // The header, the alignment line and both kinds of row must keep the same number of cells: 13,
    // or 14 with other losses. A new column has to be added in all four places.
    md += fmt::format(
        "| Level | File | Runs | Won | Win rate | 95 % range | Knocked over | Empty spear |{} "
        "Mean bodies | Most bodies | Mean marker (won runs) | Mean duration (s) | First seed "
        "|\n",
        anyOther ? " Other losses |" : "");
    md += fmt::format("|---:|---|---:|---:|---:|---|---:|---:|{}---:|---:|---:|---:|---:|\n",
                      anyOther ? "---:|" : "");
    // Reasons are collected here and appended after the loop, because text between two rows would
    // end the Markdown table.
    std::string notes;
    for (const LevelSummary& l : levels) {
        if (!l.notPlayed.empty()) {
            md += fmt::format("| – | {} | not played | – | – | – | – | – |{} – | – | – | – | – |\n",
                              TableText(l.name), anyOther ? " – |" : "");
            notes +=
                fmt::format("- {} was not played: {}\n", TableText(l.name), TableText(l.notPlayed));
            continue;
        }
        // The interval is worked out once and gives both ends of the range cell. The mean marker
        // is optional, and a dash stands in when it has no value.
        const Interval range = l.winRange();
        md += fmt::format(
            "| {} | {} | {} | {} | {:.1f}% | {:.1f}–{:.1f}% | {} | {} |{} {:.1f} | {} | {} | "
            "{:.1f} "
            "| {} |\n",
            l.level, TableText(l.name), l.runs, l.wins, l.winPercent(), range.low, range.high,
            l.knockedOver, l.emptySpear, anyOther ? fmt::format(" {} |", l.otherLosses) : "",
            l.meanBodies, l.mostBodies, l.meanMarker ? fmt::format("{:.1f}", *l.meanMarker) : "–",
            l.meanSeconds, l.firstSeed);
    }
    // The extra line break leaves a blank line, which closes the table so that the notes are read
    // as a list.
    if (!notes.empty()) md += "\n" + notes;
    md += "\n![Win rate and mean duration by level](balance.svg)\n";
    return md;
}

std::string FormatSvg(const ReportHeader& h, std::span<const LevelSummary> all) {
    std::vector<LevelSummary> played;  // a level that was not played has no figures to chart
    for (const LevelSummary& l : all)
        if (l.notPlayed.empty()) played.push_back(l);
    const std::span<const LevelSummary> levels = played;
    // Used as a divisor in LevelX, so it is kept at 1 or more even when no level was played.
    const size_t count = std::max<size_t>(levels.size(), 1);
    double longest = 0;
    for (const LevelSummary& l : levels) longest = std::max(longest, l.meanSeconds);
    const double step = TickStep(longest, kMaxDurationTicks);
    // Rounds the axis up to a whole number of steps: a longest mean of 47 s with a step of 10
    // gives 50. If all durations are 0, the step is 1 and the maximum makes the top 1, so ValueY
    // never divides by zero.
    const double top = std::max(step, std::ceil(longest / step) * step);  // seconds
    // Enough decimals to tell neighbouring ticks apart: a step of 0.5 needs one, 0.05 needs two,
    // and steps of 1 or more need none.
    const int decimals = step < 1 ? static_cast<int>(std::ceil(-std::log10(step))) : 0;

    // Elements are appended from back to front, since SVG paints later ones over earlier ones.
    // Only numbers and fixed colours or words are inserted, with levels shown by number and not by
    // file name, so no XML escaping is needed.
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
        // Only the win rate axis draws lines across the whole plot; the duration axis gets short
        // ticks, as its steps need not match. Adding 4 to y lowers the text baseline so that the
        // number looks centred on its line.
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
        // The label spacing is rounded up to stay within the limit: 25 levels give (25 + 19) / 20
        // = 2, so every second level is labelled, 13 in all. Each level still gets its tick.
        if (i % std::max<size_t>(labelEvery, 1) == 0)
            svg += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x,
                               kBottom + 19, levels[i].level);
    }
    // The frame runs down the left side, along the bottom and up the right, leaving the top open.
    // Each side title is moved into place first and then rotated about its own anchor point.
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
        // Value at the upper edge of the plot, which lets each series use its own axis.
        double top;
        // A plain function pointer, so the lambdas given here cannot capture anything.
        double (*value)(const LevelSummary&);
    };
    const Series series[] = {
        {"win-rate", kWinColour, "none", 100, [](const LevelSummary& l) { return l.winPercent(); }},
        {"duration", kDurationColour, "6 4", top,
         [](const LevelSummary& l) { return l.meanSeconds; }},
    };
    // The 95 % range of each win rate, as a whisker through its point.
    for (size_t i = 0; i < levels.size(); ++i) {
        const Interval range = levels[i].winRange();
        const double x = LevelX(i, count);
        // Draws a vertical line from the low end to the high end, then a cap 8 units wide at each.
        // Both ends are mapped separately because a Wilson interval is in general not centred on
        // the measured rate. Coming before the series, the whiskers lie beneath the points.
        svg += fmt::format(
            "<path class=\"win-range\" d=\"M {0:.1f} {1:.1f} V {2:.1f} M {3:.1f} {1:.1f} H {4:.1f} "
            "M {3:.1f} {2:.1f} H {4:.1f}\" fill=\"none\" stroke=\"{5}\" stroke-opacity=\"0.5\"/>\n",
            x, ValueY(range.low, 100), ValueY(range.high, 100), x - 4, x + 4, kWinColour);
    }
    for (const Series& s : series) {
        // Circles are gathered apart from the line and appended after it, so they sit on top. With
        // a single level the line has no length, and the circle alone shows the value.
        std::string points, marks;
        for (size_t i = 0; i < levels.size(); ++i) {
            const double x = LevelX(i, count), y = ValueY(s.value(levels[i]), s.top);
            // The space goes only between points, so the first one has none before it.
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
    // The samples repeat the look of the series by hand: a change to the duration line's "6 4"
    // dashes above has to be made here too. The text sits 4 units below the sample lines to look
    // centred on them.
    svg += fmt::format(
        "<line x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"{1}\" stroke=\"{3}\" stroke-width=\"2\"/>\n"
        "<text x=\"{4}\" y=\"{5}\">Win rate (%, left; bars: 95 % range)</text>\n"
        "<line x1=\"{6}\" y1=\"{1}\" x2=\"{7}\" y2=\"{1}\" stroke=\"{8}\" stroke-width=\"2\" "
        "stroke-dasharray=\"6 4\"/>\n"
        "<text x=\"{9}\" y=\"{5}\">Mean duration (s, right)</text>\n",
        kLeft + 90, legendY, kLeft + 120, kWinColour, kLeft + 126, legendY + 4, kLeft + 370,
        kLeft + 400, kDurationColour, kLeft + 406);
    svg += "</svg>\n";
    return svg;
}

// Other losses are left out of this line, so wins, knock-overs and empty spears can add up to less
// than the number of runs.
std::string FormatProgress(const LevelSummary& l, int levelCount) {
    const Interval range = l.winRange();
    return fmt::format(
        "level {} of {} ({}): {} of {} won ({:.1f}%, 95 % range {:.1f}–{:.1f}%), {} knocked over, "
        "{} with an empty spear, {:.1f} bodies of at most {}, {:.1f} s",
        l.level, levelCount, l.name, l.wins, l.runs, l.winPercent(), range.low, range.high,
        l.knockedOver, l.emptySpear, l.meanBodies, l.mostBodies, l.meanSeconds);
}

}  // namespace skewer::app
