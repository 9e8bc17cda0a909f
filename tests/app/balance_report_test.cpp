// The balancing report from given results: reading a run's outcome, the seeds, the sums, the
// table, the progress line and the chart (a well-formed SVG whose points follow the figures).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/balance_report.h"
#include "app/content_digest.h"

namespace skewer::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Turns frames into seconds for results that carry no game time: 60 frames count as 1 s.
constexpr double kFrame = 1 / 60.0;

// Leaves the game time unset, so a summary takes the duration from the frames.
RunResult Won(int bodies, int marker, int64_t frames) {
    return {.level = 1, .won = true, .bodies = bodies, .marker = marker, .frames = frames};
}
// Gives no reason for the loss, which puts it among the other losses in a summary.
RunResult Lost(int bodies, int64_t frames) {
    return {.level = 1, .won = false, .bodies = bodies, .marker = 0, .frames = frames};
}

// Each case hands ReadRunOutcome a process's end, its standard output and its error output, and
// expects either a full result or an error, never both.
TEST(BalanceReportTest, ReadsARunsOutcomeFromHowItsProcessEnded) {
    struct Case {
        const char* name;
        ProcessEnd end;
        std::string out, err;
        std::optional<RunResult> result;
        std::string error;  // part of the error when there is no result
    };
    // How the process ended comes before what it printed: the crash case has the start of a result
    // line but reports the signal. Without a result, the error quotes the last line of the error
    // output that is not blank, as in "stuck here". A reason with an unknown value is kept as
    // Other, while an unknown field makes the whole line invalid. The frame count of twenty nines
    // is beyond the 64-bit range, so it is refused rather than wrapped or clamped.
    const Case cases[] = {
        {"a win",
         {},
         "level 3 won bodies=4 marker=3 frames=1200\n",
         "",
         RunResult{3, true, 4, 3, 1200},
         ""},
        {"a loss", {}, "level 3 lost bodies=2 frames=95\n", "", RunResult{3, false, 2, 0, 95}, ""},
        {"nothing printed",
         {},
         "",
         "a\nstuck here\n\n",
         std::nullopt,
         "no result line: stuck here"},
        {"a failure",
         {.code = 3},
         "",
         "skewer: no playable level in x\n",
         std::nullopt,
         "exit status 3: skewer: no playable level in x"},
        {"a crash", {.signal = 11}, "level 3 lost", "", std::nullopt, "killed by signal 11"},
        {"two lines",
         {},
         "level 3 lost bodies=2 frames=95\nlevel 3 lost bodies=1 frames=90\n",
         "",
         std::nullopt,
         "not one result line"},
        {"no line end",
         {},
         "level 3 lost bodies=2 frames=95",
         "",
         std::nullopt,
         "not one result line"},
        {"no marker",
         {},
         "level 3 won bodies=4 frames=1200\n",
         "",
         std::nullopt,
         "not a result line: 'level 3 won bodies=4 frames=1200'"},
        {"text around it",
         {},
         "level 3 lost bodies=2 frames=95 !\n",
         "",
         std::nullopt,
         "not a result line"},
        {"too many frames",
         {},
         "level 3 lost bodies=2 frames=99999999999999999999\n",
         "",
         std::nullopt,
         "not a result line"},
        {"another level",
         {},
         "level 4 lost bodies=2 frames=95\n",
         "",
         std::nullopt,
         "played level 4 instead"},
        // The fields after the frames: why it was lost, and its game time, in either order.
        {"a reason and a time",
         {},
         "level 3 lost bodies=0 frames=67 reason=knocked-over time=1.12\n",
         "",
         RunResult{3, false, 0, 0, 67, LossReason::KnockedOver, 1.12},
         ""},
        {"a time and a reason",
         {},
         "level 3 lost bodies=0 frames=900 time=14.5 reason=empty-spear\n",
         "",
         RunResult{3, false, 0, 0, 900, LossReason::EmptySpear, 14.5},
         ""},
        {"a reason this report does not know",
         {},
         "level 3 lost bodies=1 frames=90 reason=fell-asleep\n",
         "",
         RunResult{3, false, 1, 0, 90, LossReason::Other, std::nullopt},
         ""},
        {"a won line with its time",
         {},
         "level 3 won bodies=4 marker=3 frames=1200 time=19\n",
         "",
         RunResult{3, true, 4, 3, 1200, LossReason::NotGiven, 19.0},
         ""},
        {"a reason on a won line",
         {},
         "level 3 won bodies=4 marker=3 frames=1200 reason=knocked-over\n",
         "",
         std::nullopt,
         "not a result line"},
        {"a field given twice",
         {},
         "level 3 lost bodies=0 frames=67 time=1 time=2\n",
         "",
         std::nullopt,
         "not a result line"},
        {"an unknown field",
         {},
         "level 3 lost bodies=0 frames=67 coins=4\n",
         "",
         std::nullopt,
         "not a result line"},
        {"a time that is no number",
         {},
         "level 3 lost bodies=0 frames=67 time=soon\n",
         "",
         std::nullopt,
         "not a result line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 3 is the level the run was asked to play, which is why a well-formed line for level 4 is
        // an error.
        const RunOutcome o = ReadRunOutcome(3, c.end, c.out, c.err);
        // Stops the test on a mismatch, since the lines below would otherwise read through an
        // empty optional. The message shows why a line was refused.
        ASSERT_EQ(o.result.has_value(), c.result.has_value()) << o.error;
        if (c.result) {
            EXPECT_EQ(o.result->level, c.result->level);
            EXPECT_EQ(o.result->won, c.result->won);
            EXPECT_EQ(o.result->bodies, c.result->bodies);
            EXPECT_EQ(o.result->marker, c.result->marker);
            EXPECT_EQ(o.result->frames, c.result->frames);
            EXPECT_EQ(o.result->reason, c.result->reason);
            // Both sides are optionals, so a line without a time must leave the value unset; a 0
            // would fail here.
            EXPECT_EQ(o.result->seconds, c.result->seconds);
        } else {
            // Matching a part pins down the kind of error and leaves the rest of the wording free.
            EXPECT_THAT(o.error, HasSubstr(c.error));
        }
    }
}

// A level's seeds come from its file name and the base seed alone, so a level keeps its
// figures when other files are added, removed or renamed around it.
TEST(BalanceReportTest, ALevelsSeedsComeFromItsFileName) {
    // Together these are the base seed 1 as eight bytes, lowest byte first. The count constructor
    // is needed because a plain string literal would end at the first zero byte.
    const std::string base1(1, '\1'), zeros(7, '\0');
    // The hash of the base seed's bytes is the starting value for the hash of the file name, so
    // both shape the result.
    EXPECT_EQ(LevelSeed(1, "03-crowd.json"), Fnv1a64("03-crowd.json", Fnv1a64(base1 + zeros)));
    EXPECT_EQ(RunSeed(1, "03-crowd.json", 0), LevelSeed(1, "03-crowd.json"));
    // Run r uses the level's seed plus r, so any single run can be repeated from the level's first
    // seed and the run's number.
    EXPECT_EQ(RunSeed(1, "03-crowd.json", 29), LevelSeed(1, "03-crowd.json") + 29);
    EXPECT_NE(LevelSeed(1, "03-crowd.json"), LevelSeed(1, "04-crowd.json"));
    EXPECT_NE(LevelSeed(1, "03-crowd.json"), LevelSeed(2, "03-crowd.json"));
    // Seeds of one report's levels lie far apart: no two runs share one.
    const uint64_t a = LevelSeed(1, "01-first-steps.json"),
                   b = LevelSeed(1, "02-left-and-right.json");
    // Subtracting the smaller from the larger keeps the unsigned difference from wrapping. As run
    // seeds count up by one, a gap above 100000 keeps these two levels apart for up to that many
    // runs.
    EXPECT_GT(a > b ? a - b : b - a, 100000u);
}

TEST(BalanceReportTest, TheWinRatesRangeIsTheWilsonScoreInterval) {
    struct Case {
        int wins, runs;
        double low, high;
    };
    // Limits are in percent at 95 % confidence. For 5 of 10 the interval is 50 ± 26.34, giving
    // 23.66 to 76.34. With no wins or only wins it still has a width, as in 0 to 27.75 for 0 of
    // 10, and no runs at all give the full range of 0 to 100.
    const Case cases[] = {{5, 10, 23.66, 76.34},   {0, 10, 0, 27.75},  {10, 10, 72.25, 100},
                          {84, 100, 75.58, 89.90}, {1, 1, 20.65, 100}, {0, 0, 0, 100}};
    for (const Case& c : cases) {
        const Interval r = WilsonInterval(c.wins, c.runs);
        EXPECT_NEAR(r.low, c.low, 0.01) << c.wins << "/" << c.runs;
        EXPECT_NEAR(r.high, c.high, 0.01) << c.wins << "/" << c.runs;
    }
}

// Bodies stay at 0, so such a loss pulls the mean of the bodies down. Without `seconds` the
// duration comes from `frames`.
RunResult LostTo(LossReason reason, int64_t frames, std::optional<double> seconds) {
    RunResult r = Lost(0, frames);
    r.reason = reason;
    r.seconds = seconds;
    return r;
}

// One row of the table for each set of results, with the means the report defines: bodies and
// duration over all runs, the marker over won runs only; the losses by their reason.
TEST(BalanceReportTest, SumsEachLevelIntoOneRowOfTheTable) {
    struct Case {
        const char* name;
        std::vector<RunResult> results;
        std::string row;
    };
    // In 02-mixed the bodies are (4 + 0 + 0) / 3 = 1.3 and the duration is (600 + 300 + 60) / 3 =
    // 320 frames, or 5.3 s, while the marker stays at 3.0 because just one run was won. In
    // 03-none-won there is no won run to average, so the marker is a dash, and the mean of 75
    // frames, 1.25 s, is shown as 1.2. In 04-game-time the frames alone would give 10.0 s, but the
    // given times average 5.0. The bar in a|b is escaped because it would otherwise end the table
    // cell.
    const Case cases[] = {
        {"01-all-won",
         {Won(3, 3, 600), Won(5, 5, 1200)},
         "| 1 | 01-all-won | 2 | 2 | 100.0% | 34.2–100.0% | 0 | 0 | 4.0 | 9 | 4.0 | 15.0 | 77 |"},
        // The marker is the last one when bodies outnumber markers; losses count for the
        // bodies and the duration, never for the marker.
        {"02-mixed",
         {Won(4, 3, 600), LostTo(LossReason::KnockedOver, 300, std::nullopt),
          LostTo(LossReason::EmptySpear, 60, std::nullopt)},
         "| 1 | 02-mixed | 3 | 1 | 33.3% | 6.1–79.2% | 1 | 1 | 1.3 | 9 | 3.0 | 5.3 | 77 |"},
        {"03-none-won",
         {LostTo(LossReason::KnockedOver, 120, std::nullopt),
          LostTo(LossReason::KnockedOver, 30, std::nullopt)},
         "| 1 | 03-none-won | 2 | 0 | 0.0% | 0.0–65.8% | 2 | 0 | 0.0 | 9 | – | 1.2 | 77 |"},
        // Game time where the runs give it: slow motion made these shorter than their frames.
        {"04-game-time",
         {LostTo(LossReason::EmptySpear, 600, 4.5), LostTo(LossReason::EmptySpear, 600, 5.5)},
         "| 1 | 04-game-time | 2 | 0 | 0.0% | 0.0–65.8% | 0 | 2 | 0.0 | 9 | – | 5.0 | 77 |"},
        {"a|b",
         {Won(1, 1, 60)},
         "| 1 | a\\|b | 1 | 1 | 100.0% | 20.7–100.0% | 0 | 0 | 1.0 | 9 | 1.0 | 1.0 | 77 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSummary s = Summarize(1, c.name, c.results, kFrame);
        // Summarize sees just the results, so the most bodies possible and the first seed are
        // filled in by hand. They are the 9 and the 77 in every expected row.
        s.mostBodies = 9;
        s.firstSeed = 77;
        const std::string md =
            FormatMarkdown({.runs = s.runs, .content = "", .frameTime = kFrame}, {&s, 1});
        // The line breaks on both sides make this match a whole row, so an extra column at either
        // end fails.
        EXPECT_THAT(md, HasSubstr("\n" + c.row + "\n")) << md;
        // Every loss in these cases has a reason, and then the column for other losses is left
        // out.
        EXPECT_THAT(md, Not(HasSubstr("Other losses")));
    }
}

TEST(BalanceReportTest, LossesWithoutAReasonHaveAColumnOfTheirOwn) {
    // One loss without a reason is enough to bring in the extra column. The mean of the bodies is
    // (2 + 2) / 2 = 2.0.
    LevelSummary s = Summarize(1, "01", std::vector{Lost(2, 60), Won(2, 2, 60)}, kFrame);
    const std::string md = FormatMarkdown({.runs = 2, .content = "", .frameTime = kFrame}, {&s, 1});
    EXPECT_THAT(md, HasSubstr("| Knocked over | Empty spear | Other losses | Mean bodies |"));
    EXPECT_THAT(md, HasSubstr("| 1 | 01 | 2 | 1 | 50.0% | 9.5–90.5% | 0 | 0 | 1 | 2.0 |"));
    // Neither run gives its game time, so the report has to say that durations were worked out
    // from frames.
    EXPECT_THAT(md, HasSubstr("frames × 1/60 s where a run did not give its game time"));
}

TEST(BalanceReportTest, ALevelWithFaultsIsListedAsNotPlayedWithItsFirstFault) {
    LevelSummary played = Summarize(1, "01-fine", std::vector{Won(1, 1, 60)}, kFrame);
    LevelSummary broken;
    broken.name = "02-broken";
    // A text here marks the level as not played. The table then shows dashes in place of its
    // number and figures, and the text itself goes into the list of faults.
    broken.notPlayed = "02-broken.json: path.speed: expected a number, found the string \"fast\"";
    const std::vector<LevelSummary> rows = {played, broken};
    const std::string md = FormatMarkdown({.runs = 1, .content = "", .frameTime = kFrame}, rows);
    EXPECT_THAT(md, HasSubstr("\n| – | 02-broken | not played | – |"));
    EXPECT_THAT(md, HasSubstr("\n- 02-broken was not played: 02-broken.json: path.speed: expected "
                              "a number, found the string \"fast\"\n"));
    // Only the played level is charted.
    const std::string svg = FormatSvg({.runs = 1, .content = "", .frameTime = kFrame}, rows);
    EXPECT_EQ(std::count(svg.begin(), svg.end(), 'M') > 0, true);
    EXPECT_THAT(svg, HasSubstr("class=\"win-range\""));
    // Counts each mention of the class in the whole SVG. One is right for the single played level;
    // a second would mean that the broken level was drawn too.
    size_t ranges = 0;
    for (size_t at = svg.find("win-range"); at != std::string::npos;
         at = svg.find("win-range", at + 1))
        ++ranges;
    EXPECT_EQ(ranges, 1u);
}

TEST(BalanceReportTest, TheHeaderSaysHowTheRunsWerePlayed) {
    const LevelSummary s = Summarize(1, "01", std::vector{Won(1, 1, 60)}, kFrame);
    struct Case {
        ReportHeader header;
        std::vector<std::string> says;
    };
    // The first case has no content folder and jitter 1, and its command line names neither; the
    // second sets everything, and each setting must show up as an option. Someone who copies the
    // command from the report gets the same runs.
    const Case cases[] = {
        {{.runs = 40, .jitter = 1, .seed = 1, .content = "", .frameTime = kFrame},
         {"Every level played 40 times by the built-in player at jitter 1 ",
          "an average new player", "without the screens", "fresh store", "first result",
          "First seed column + r", "from the level's file name and the base seed 1",
          "Levels: the shipped ones.", "Made with `skewer --balance --runs 40 --seed 1`.",
          "over won runs only", "the Wilson score interval", "slow motion counts at its own pace"}},
        {{.runs = 2,
          .jitter = 0.5f,
          .seed = 9,
          .content = "my levels",
          .frameTime = 0.025,
          .onlyLevel = 3},
         {"Level 3 played 2 times", "at jitter 0.5 ", "Levels: `my levels`.",
          "`skewer --balance --runs 2 --seed 9 --level 3 --autoplay-jitter 0.5 --content my "
          "levels`"}},
    };
    for (const Case& c : cases) {
        // Works on a copy and marks it as having measured times, because Won gives none and the
        // sentence about slow motion depends on that.
        LevelSummary timed = s;
        timed.measuredTime = true;
        const std::string md = FormatMarkdown(c.header, {&timed, 1});
        for (const std::string& text : c.says) EXPECT_THAT(md, HasSubstr(text));
        EXPECT_THAT(md, HasSubstr("](balance.svg)"));
    }
}

TEST(BalanceReportTest, TheProgressLineGivesTheLevelsFigures) {
    // The means cover both runs: (4 + 0) / 2 = 2.0 bodies and (900 + 300) / 2 = 600 frames, which
    // is 10.0 s.
    LevelSummary s = Summarize(
        2, "02-left",
        std::vector{Won(4, 4, 900), LostTo(LossReason::KnockedOver, 300, std::nullopt)}, kFrame);
    s.mostBodies = 7;
    EXPECT_EQ(FormatProgress(s, 14),
              "level 2 of 14 (02-left): 1 of 2 won (50.0%, 95 % range 9.5–90.5%), 1 knocked over, "
              "0 with an empty spear, 2.0 bodies of at most 7, 10.0 s");
}

// ---- The chart ------------------------------------------------------------------------------

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    // Pieces before, between and after child elements are joined, without the children's own text.
    std::string text;  // the text right inside it
};

// Reads `xml` as XML as far as the chart needs: one root element, tags that nest and close,
// quoted attributes, no stray '<' or '&'. Returns the elements in document order; `fault`
// says what is wrong when it is not well-formed.
std::vector<Element> ParseXml(const std::string& xml, std::string& fault) {
    // Group 1 is the name and group 2 the value. The blank in front is required, so attributes
    // that run together do not match.
    static const std::regex kAttribute(R"(\s+([A-Za-z_:][-\w.:]*)="([^"<]*)\")");
    // Accepts XML's five predefined entities and numeric references; a name such as &nbsp; is not
    // defined in plain XML and counts as a fault.
    static const std::regex kEntity(R"(&(amp|lt|gt|quot|apos|#\d+|#x[0-9a-fA-F]+);)");
    std::vector<Element> elements;
    // Indices stay valid when `elements` grows, where pointers into it would not.
    std::vector<size_t> open;  // indices of the elements open here
    size_t at = 0;
    if (xml.starts_with("<?xml")) at = xml.find("?>") + 2;
    bool rootClosed = false;
    auto checkText = [&](const std::string& text) {
        for (size_t amp = text.find('&'); amp != std::string::npos; amp = text.find('&', amp + 1)) {
            std::smatch m;
            const std::string rest = text.substr(amp);
            // match_continuous ties the match to the '&' at the start of `rest`; otherwise a good
            // entity further on would excuse a bare '&' here.
            if (!std::regex_search(rest, m, kEntity, std::regex_constants::match_continuous))
                fault = "a bare '&' in: " + text;
        }
    };
    // Each turn takes the text up to the next '<' and then the tag itself. A fault ends the loop
    // at the next check.
    while (fault.empty() && at < xml.size()) {
        const size_t lt = xml.find('<', at);
        const std::string text =
            xml.substr(at, lt == std::string::npos ? std::string::npos : lt - at);
        checkText(text);
        // Blanks and line ends may stand around the root, such as after the declaration or at the
        // end of the text.
        if (open.empty() && text.find_first_not_of(" \n") != std::string::npos)
            fault = "text outside the root: " + text;
        if (!open.empty()) elements[open.back()].text += text;
        if (lt == std::string::npos) break;
        const size_t gt = xml.find('>', lt);
        if (gt == std::string::npos) {
            fault = "a tag that does not end";
            break;
        }
        std::string tag = xml.substr(lt + 1, gt - lt - 1);
        at = gt + 1;
        if (tag.starts_with("/")) {
            // The closing tag must name the innermost open element. In <svg><g></svg> that is g,
            // so </svg> is a fault.
            if (open.empty() || elements[open.back()].name != tag.substr(1))
                fault = "</" + tag.substr(1) + "> closes nothing open";
            else
                open.pop_back();
            if (open.empty()) rootClosed = true;
            continue;
        }
        // A root that closes itself never sets `rootClosed`, so the second half of the condition
        // is what catches <svg/><svg/>: nothing is open, yet an element exists.
        if (rootClosed || (open.empty() && !elements.empty())) {
            fault = "a second root: <" + tag + ">";
            break;
        }
        // The slash is removed first, as it would otherwise end up in the name or be left over as
        // a bad attribute. Such an element is never put on the open list.
        const bool empty = tag.ends_with("/");
        if (empty) tag.pop_back();
        Element e;
        // A tag without attributes has no blank, and the search gives npos; the minimum then makes
        // the whole tag the name and leaves `rest` empty.
        const size_t nameEnd = std::min(tag.find_first_of(" \n"), tag.size());
        e.name = tag.substr(0, nameEnd);
        std::string rest = tag.substr(nameEnd);
        std::smatch m;
        // Takes attributes off the front one at a time and stops at the first thing that is not
        // one. For <svg a=1/> nothing matches, so " a=1" is left over and reported below.
        while (std::regex_search(rest, m, kAttribute, std::regex_constants::match_continuous)) {
            checkText(m[2]);
            if (!e.attributes.emplace(m[1], m[2]).second)
                fault = "attribute given twice: " + std::string(m[1]);
            // `m` refers to characters inside `rest`, so the name and value have to be read before
            // this line replaces it.
            rest = m.suffix();
        }
        if (rest.find_first_not_of(" \n") != std::string::npos)
            fault = "bad attributes in <" + tag + ">";
        // Added at its opening tag, before any child, which gives document order and puts the root
        // at index 0.
        elements.push_back(e);
        if (!empty) open.push_back(elements.size() - 1);
    }
    // Looked at only when nothing else went wrong, so an earlier fault is not replaced by the
    // unclosed tags it leaves behind.
    if (fault.empty() && !open.empty())
        fault = "<" + elements[open.back()].name + "> is never closed";
    if (fault.empty() && elements.empty()) fault = "no element";
    return elements;
}

struct Point {
    double x, y;
};

// Reads the points of an SVG polyline: "10,20 30,40" gives (10, 20) and (30, 40). Text that is no
// number makes std::stod throw, which fails the test.
std::vector<Point> Points(const std::string& list) {
    std::vector<Point> points;
    std::istringstream in(list);
    for (std::string pair; in >> pair;) {
        const size_t comma = pair.find(',');
        points.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    return points;
}

// The parser above finds the faults the chart test relies on it to find.
TEST(BalanceReportTest, TheXmlCheckFindsFaults) {
    // Each string breaks one rule: nesting, quotes, a bare '&', a single root, unique attributes,
    // a missing end tag and an end tag with no start.
    for (const char* bad : {"<svg><g></svg>", "<svg a=1/>", "<svg>&</svg>", "<svg/><svg/>",
                            "<svg a=\"1\" a=\"2\"/>", "<svg>", "</svg>"}) {
        // A new string for each case, because ParseXml does not clear `fault` and reads nothing
        // when it is already set.
        std::string fault;
        (void)ParseXml(bad, fault);
        EXPECT_NE(fault, "") << bad;
    }
    std::string fault;
    (void)ParseXml("<?xml version=\"1.0\"?>\n<svg a=\"1\"><t>x &amp; y</t><g/></svg>\n", fault);
    EXPECT_EQ(fault, "");
}

TEST(BalanceReportTest, TheChartIsWellFormedAndItsPointsFollowTheFigures) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> levels;  // win rate (%), mean duration (s)
    };
    std::vector<std::pair<double, double>> many;
    // Win rates run from 0 to 96 % and durations from 10 to 34 s, which checks that a long row of
    // levels still fits the chart.
    for (int i = 0; i < 25; ++i) many.push_back({i * 4.0, 10.0 + i});
    const Case cases[] = {
        {"one level, nothing won, no time", {{0, 0}}},
        {"a rising curve", {{100, 10}, {50, 20}, {0, 40}}},
        {"short levels", {{100, 0.4}, {50, 0.2}, {0, 0.8}}},
        {"many levels", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LevelSummary> levels;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            LevelSummary s;
            s.level = static_cast<int>(i) + 1;
            // With 100 runs the number of wins equals the win rate in percent, so the figures in
            // the cases can be used directly.
            s.runs = 100;
            s.wins = static_cast<int>(c.levels[i].first);
            s.meanSeconds = c.levels[i].second;
            levels.push_back(s);
        }
        const std::string svg =
            FormatSvg({.runs = 100, .jitter = 1, .content = "", .frameTime = kFrame}, levels);
        std::string fault;
        const std::vector<Element> elements = ParseXml(svg, fault);
        ASSERT_EQ(fault, "") << svg;
        ASSERT_EQ(elements[0].name, "svg");
        EXPECT_EQ(elements[0].attributes.at("xmlns"), "http://www.w3.org/2000/svg");
        double width = 0, height = 0;
        // sscanf returns how many numbers it read; both are needed as the bounds for the points
        // below.
        ASSERT_EQ(std::sscanf(elements[0].attributes.at("viewBox").c_str(), "0 0 %lf %lf", &width,
                              &height),
                  2);
        // A division by zero would be printed as one of these words. The case with one level and
        // no time is the likeliest to cause it, having no spread of levels and no longest duration
        // to scale by.
        EXPECT_THAT(svg, Not(HasSubstr("nan")));
        EXPECT_THAT(svg, Not(HasSubstr("inf")));

        std::set<std::string> texts;
        std::map<std::string, std::vector<Point>> series;
        for (const Element& e : elements) {
            // Labels are compared as whole texts, so "0" must be a label of its own and is not
            // satisfied by the end of "100".
            if (e.name == "text") texts.insert(e.text);
            if (e.name == "polyline")
                series[e.attributes.at("id")] = Points(e.attributes.at("points"));
        }
        for (const char* label : {"Level", "Win rate (%)", "Mean duration (s)", "100", "0"})
            EXPECT_TRUE(texts.count(label)) << label;
        // Keyed by id, so two lines with the same id would count as one and fail here.
        ASSERT_EQ(series.size(), 2u);
        for (const auto& [id, points] : series) {
            SCOPED_TRACE(id);
            ASSERT_EQ(points.size(), c.levels.size());
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_GT(points[i].x, 0);
                EXPECT_LT(points[i].x, width);
                EXPECT_GT(points[i].y, 0);
                EXPECT_LT(points[i].y, height);
                if (i > 0) {
                    // Points must run from left to right in the order of the levels, with no two
                    // above each other.
                    EXPECT_GT(points[i].x, points[i - 1].x);
                }
            }
        }
        // Two points fix a straight line and the third tests it, so this part needs the cases with
        // three levels.
        if (c.levels.size() != 3) continue;
        // Each series on a straight scale (y = zero − scale × value), both from one zero line,
        // the longest duration no higher than a win rate of 100 %.
        std::map<std::string, std::pair<double, double>> scales;  // zero, scale
        for (const auto& [id, points] : series) {
            auto value = [&](size_t i) {
                return id == "win-rate" ? c.levels[i].first : c.levels[i].second;
            };
            // SVG's y grows downwards, so a larger value has a smaller y and the differences are
            // taken in opposite order. If values 100 and 50 lie at y 100 and 150, the scale is -50
            // / -50 = 1 and the zero line is at 100 + 1 × 100 = 200.
            const double scale = (points[0].y - points[1].y) / (value(1) - value(0));
            const double zero = points[0].y + scale * value(0);
            EXPECT_GT(scale, 0) << id;
            // The tolerance of 0.2 leaves room for coordinates that are rounded when written.
            EXPECT_NEAR(points[2].y, zero - scale * value(2), 0.2) << id;
            scales[id] = {zero, scale};
        }
        const auto [zero, scale] = scales.at("win-rate");
        EXPECT_NEAR(scales.at("duration").first, zero, 0.2);
        // `zero - scale * 100` is the height of a 100 % win rate. A point above it would have a
        // smaller y, hence the check for greater or equal.
        for (const Point& p : series.at("duration")) EXPECT_GE(p.y, zero - scale * 100 - 0.2);
    }
}

}  // namespace
}  // namespace skewer::app
