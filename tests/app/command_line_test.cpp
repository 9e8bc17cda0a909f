// The executable's command line: every option in both spellings, defaults, limits, and errors
// that name the bad argument, print the usage and ask for exit status 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace skewer::app {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Most tests here hand ParseCommandLine a list of words, without the program's name, and look at
// the ParseResult: on success it holds options, otherwise an exit code and a message. The larger
// tests are tables of cases that one loop runs through, so a new rule is usually one more row. The
// last test goes through ReadCommandLine instead, with a whole argv and two temporary files
// standing for standard output and standard error. The tests share no state and can run in any
// order.
TEST(CommandLineTest, ParsesEveryOptionInBothSpellings) {
    // Both lists give the same settings, so one block of checks serves them. --headless and --dev
    // take no value and look alike in both; an option with a value is two words in the first list
    // and one word with an equals sign in the second.
    const std::vector<std::vector<std::string>> spellings = {
        {"--headless", "--size", "720x1280", "--max-frames", "30", "--seed", "42", "--data-dir",
         "/tmp/x", "--dev", "--screenshot", "a.png", "--fps", "30"},
        {"--headless", "--size=720x1280", "--max-frames=30", "--seed=42", "--data-dir=/tmp/x",
         "--dev", "--screenshot=a.png", "--fps=30"},
    };
    for (const auto& args : spellings) {
        const ParseResult r = ParseCommandLine(args);
        // Stops the test here when parsing failed, since the lines below dereference the optional;
        // the parser's message then says why.
        ASSERT_TRUE(r.options) << r.message;
        EXPECT_TRUE(r.options->headless);
        EXPECT_TRUE(r.options->dev);
        // The width comes before the x. The two sides differ, so swapping them would fail here.
        EXPECT_EQ(r.options->width, 720);
        EXPECT_EQ(r.options->height, 1280);
        EXPECT_EQ(r.options->maxFrames, 30);
        EXPECT_EQ(r.options->seed, 42u);
        EXPECT_EQ(r.options->dataDir, "/tmp/x");
        EXPECT_EQ(r.options->screenshot, "a.png");
        EXPECT_EQ(r.options->fps, 30);
    }
}

TEST(CommandLineTest, DefaultsWhenNothingIsGiven) {
    const ParseResult r = ParseCommandLine({});
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_FALSE(r.options->headless);
    EXPECT_FALSE(r.options->dev);
    EXPECT_EQ(r.options->width, 540);
    EXPECT_EQ(r.options->height, 960);
    // -1 lies outside the range --max-frames accepts, which starts at 0, so "not given" stays
    // distinct from a limit of 0 frames.
    EXPECT_EQ(r.options->maxFrames, -1);
    EXPECT_EQ(r.options->seed, 1u);
    // 0 is a rate the option accepts, so an empty optional, not 0, marks that no --fps was given.
    EXPECT_EQ(r.options->fps, std::nullopt);
    EXPECT_TRUE(r.options->dataDir.empty());
    EXPECT_TRUE(r.options->screenshot.empty());
    EXPECT_FALSE(r.options->balance);
    // Compared with the constant, so a new default number of runs needs no change here.
    EXPECT_EQ(r.options->runs, kBalanceRuns);
    // --jobs accepts 1 to 1024, so 0 can only mean that the option was not given.
    EXPECT_EQ(r.options->jobs, 0);
    // Empty and not 0, because 0 is a jitter that can be asked for.
    EXPECT_EQ(r.options->autoplayJitter, std::nullopt);
    EXPECT_FALSE(r.options->noScreens);
}

// --balance plays headless with settings of its own: it takes the options it uses, refuses the
// others by name, and its own options are refused without it.
TEST(CommandLineTest, BalanceTakesOnlyTheOptionsItUses) {
    // All the values differ from the defaults checked above, so an option that was accepted but
    // not stored would show.
    const ParseResult ok =
        ParseCommandLine({"--balance", "--runs", "5", "--jobs", "2", "--out", "r", "--seed", "3",
                          "--content", "c", "--autoplay-jitter", "0.5", "--level", "4"});
    ASSERT_TRUE(ok.options) << ok.message;
    EXPECT_TRUE(ok.options->balance);
    EXPECT_EQ(ok.options->runs, 5);
    EXPECT_EQ(ok.options->jobs, 2);
    EXPECT_EQ(ok.options->out, "r");
    // 0.5 has an exact binary form, so comparing floats for equality holds here.
    EXPECT_EQ(ok.options->autoplayJitter, 0.5f);
    EXPECT_EQ(ok.options->level, 4);

    struct Case {
        std::vector<std::string> args;
        // The whole first line of the message after "skewer: ", without its line break.
        std::string reason;
    };
    // The message names --balance first whatever the order of the words, as the --autoplay row
    // shows. Options that take a value get one, so that the refusal comes from the combination and
    // not from a missing value. The last three rows test the other direction: an option of
    // --balance given without it.
    const Case cases[] = {
        {{"--balance", "--headless"}, "--balance cannot be used with --headless"},
        {{"--autoplay", "--balance"}, "--balance cannot be used with --autoplay"},
        {{"--balance", "--levels", "2"}, "--balance cannot be used with --levels"},
        {{"--balance", "--watch"}, "--balance cannot be used with --watch"},
        {{"--balance", "--game-time"}, "--balance cannot be used with --game-time"},
        {{"--balance", "--max-frames", "9"}, "--balance cannot be used with --max-frames"},
        {{"--balance", "--data-dir", "d"}, "--balance cannot be used with --data-dir"},
        {{"--balance", "--screenshot", "a.png"}, "--balance cannot be used with --screenshot"},
        {{"--balance", "--check-levels"}, "--balance cannot be used with --check-levels"},
        {{"--balance", "--no-screens"}, "--balance cannot be used with --no-screens"},
        {{"--balance", "--fixed-dt", "0.01"}, "--balance cannot be used with --fixed-dt"},
        {{"--runs", "5"}, "--runs needs --balance"},
        {{"--headless", "--jobs", "5"}, "--jobs needs --balance"},
        {{"--out", "r"}, "--out needs --balance"},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.options) << c.reason;
        EXPECT_EQ(r.exitCode, 2) << c.reason;
        // The line break at the end of the expected text pins the whole first line: a reason with
        // more words after it would fail.
        EXPECT_THAT(r.message, StartsWith("skewer: " + c.reason + "\n"));
    }
}

TEST(CommandLineTest, TakesTheLimitsOfEachRange) {
    struct Case {
        std::vector<std::string> args;
        // A check instead of an expected value, because the rows look at fields of different types
        // and one row looks at two fields.
        std::function<bool(const Options&)> holds;
    };
    // These values must be accepted; those one step outside, such as 1001 for --fps, are in the
    // table of refusals below. 18446744073709551615 is the largest 64-bit unsigned number and
    // 2147483647 the largest int. "010" must be read as decimal ten, not as octal eight. The
    // second --fps 30 row checks that msaa stays empty when it is not given. "-odd" shows that a
    // leading dash alone does not disqualify a folder name.
    const Case cases[] = {
        {{"--seed", "0"}, [](const Options& o) { return o.seed == 0; }},
        {{"--seed", "18446744073709551615"},
         [](const Options& o) { return o.seed == std::numeric_limits<uint64_t>::max(); }},
        {{"--max-frames", "0"}, [](const Options& o) { return o.maxFrames == 0; }},
        {{"--max-frames", "2147483647"},
         [](const Options& o) { return o.maxFrames == std::numeric_limits<int>::max(); }},
        {{"--max-frames", "010"}, [](const Options& o) { return o.maxFrames == 10; }},
        {{"--fps", "0"}, [](const Options& o) { return o.fps == 0; }},
        {{"--fps", "1000"}, [](const Options& o) { return o.fps == 1000; }},
        {{"--msaa", "0"}, [](const Options& o) { return o.msaa == 0; }},
        {{"--msaa", "16"}, [](const Options& o) { return o.msaa == 16; }},
        {{"--fps", "30"}, [](const Options& o) { return !o.msaa; }},
        {{"--size", "64x8192"}, [](const Options& o) { return o.width == 64 && o.height == 8192; }},
        {{"--data-dir", "-odd"}, [](const Options& o) { return o.dataDir == "-odd"; }},
        {{"--balance", "--runs", "1"}, [](const Options& o) { return o.runs == 1; }},
        {{"--balance", "--runs", "100000"}, [](const Options& o) { return o.runs == 100000; }},
        {{"--balance", "--jobs", "1"}, [](const Options& o) { return o.jobs == 1; }},
        {{"--balance", "--jobs", "1024"}, [](const Options& o) { return o.jobs == 1024; }},
        {{"--autoplay", "--autoplay-jitter", "0"},
         [](const Options& o) { return o.autoplayJitter == 0.0f; }},
        {{"--autoplay", "--autoplay-jitter", "1"},
         [](const Options& o) { return o.autoplayJitter == 1.0f; }},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        // Must stop on failure, as the next line dereferences the options. The first and last
        // words are printed because rows can share their first word, such as --balance.
        ASSERT_TRUE(r.options) << c.args[0] << " " << c.args.back() << ": " << r.message;
        EXPECT_TRUE(c.holds(*r.options)) << c.args[0] << " " << c.args.back();
    }
}

TEST(CommandLineTest, RefusesBadArgumentsWithTheReasonAndTheUsage) {
    struct Case {
        std::vector<std::string> args;
        // It may be as little as the option's name, which leaves the rest of the wording free.
        std::string reason;  // part of the first line
    };
    // The numbers fail in different ways: 2147483648 and 18446744073709551616 are one too large
    // for their types, "12abc" has a tail, "0x10" is not decimal and " 5" starts with a space. For
    // a missing value, "--data-dir", "--data-dir=" and an empty word are separate rows, since they
    // reach the parser in different shapes. With --replay, a clash reads "excludes", except for
    // --balance, which keeps its own wording.
    const Case cases[] = {
        {{"--fly"}, "--fly"},
        {{"extra"}, "extra"},
        // One dash is not an option's start (CLI11 read -headless as -h, the help, and more).
        {{"-headless"}, "unknown option '-headless' (options start with two dashes: --headless)"},
        {{"--seed", "3", "-hx"}, "unknown option '-hx'"},
        {{"--size", "540"}, "--size: needs WxH with sides from 64 to 8192"},
        {{"--size", "63x960"}, "--size: needs WxH with sides from 64 to 8192"},
        {{"--size", "540x8193"}, "--size: needs WxH"},
        {{"--max-frames", "-3"}, "--max-frames: needs a whole number from 0 to 2147483647"},
        {{"--max-frames", "12abc"}, "--max-frames: needs a whole number"},
        {{"--max-frames", "2147483648"}, "--max-frames: needs a whole number"},
        {{"--max-frames", "0x10"}, "--max-frames: needs a whole number"},
        {{"--seed", "-1"}, "--seed: needs a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "--seed: needs a whole number"},
        {{"--seed", " 5"}, "--seed: needs a whole number"},
        {{"--seed"}, "--seed"},
        {{"--fps", "1001"}, "--fps: needs a whole number from 0 to 1000"},
        {{"--msaa", "17"}, "--msaa: needs a whole number from 0 to 16"},
        {{"--data-dir"}, "--data-dir"},
        {{"--data-dir="}, "--data-dir"},
        {{"--data-dir", ""}, "--data-dir: needs a DIR, not an empty name"},
        // The next option is not taken for the folder.
        {{"--data-dir", "--headless"}, "--data-dir: needs a DIR, not the option '--headless'"},
        {{"--screenshot", "--seed=4"}, "--screenshot: needs a FILE, not the option '--seed=4'"},
        {{"--data-dir", "-h"}, "--data-dir: needs a DIR, not the option '-h'"},
        {{"--balance", "--runs", "0"}, "--runs: needs a whole number from 1 to 100000"},
        {{"--balance", "--runs", "100001"}, "--runs: needs a whole number from 1 to 100000"},
        {{"--balance", "--jobs", "0"}, "--jobs: needs a whole number from 1 to 1024"},
        {{"--balance", "--out", ""}, "--out: needs a DIR, not an empty name"},
        {{"--autoplay", "--autoplay-jitter", "1.5"},
         "--autoplay-jitter: needs a number from 0 to 1"},
        {{"--autoplay", "--autoplay-jitter", "-0.1"}, "--autoplay-jitter: needs a number"},
        {{"--autoplay-jitter", "0.5"}, "--autoplay-jitter needs --autoplay or --balance"},
        {{"--record"}, "--record"},
        {{"--replay", ""}, "--replay: needs a FILE, not an empty name"},
        // What a replay file decides cannot be given beside it.
        {{"--replay", "r.skr", "--record", "s.skr"}, "--record excludes --replay"},
        {{"--seed", "3", "--replay", "r.skr"}, "--seed excludes --replay"},
        {{"--replay", "r.skr", "--size", "720x1280"}, "--size excludes --replay"},
        {{"--replay", "r.skr", "--level", "2"}, "--level excludes --replay"},
        {{"--replay", "r.skr", "--fixed-dt", "0.02"}, "--fixed-dt excludes --replay"},
        {{"--replay", "r.skr", "--autoplay"}, "--autoplay excludes --replay"},
        {{"--replay", "r.skr", "--screenshot", "a.png"}, "--screenshot excludes --replay"},
        {{"--replay", "r.skr", "--no-screens"}, "--no-screens excludes --replay"},
        {{"--replay", "r.skr", "--balance"}, "--balance cannot be used with --replay"},
        // The level check plays nothing: an option of a run would be accepted and do nothing.
        {{"--check-levels", "--record", "x.skr"}, "--check-levels cannot be used with --record"},
        {{"--screenshot", "a.png", "--check-levels"},
         "--check-levels cannot be used with --screenshot"},
        {{"--check-levels", "--headless"}, "--check-levels cannot be used with --headless"},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        // The reason is looked for in the first line alone: the usage that follows names the
        // options too, so a search of the whole message could find "--seed" there and pass with a
        // wrong reason.
        const std::string firstLine = r.message.substr(0, r.message.find('\n'));
        EXPECT_THAT(firstLine, StartsWith("skewer: ")) << c.args[0];
        EXPECT_THAT(firstLine, HasSubstr(c.reason));
        EXPECT_THAT(r.message, HasSubstr(Usage())) << c.args[0];
    }
}

// The level designer's options: --strict with --check-levels, --preview with a screenshot
// and a size only, --watch beside a run that plays.
TEST(CommandLineTest, DesignerOptionsGoWithWhatTheyNeed) {
    const ParseResult check = ParseCommandLine({"--check-levels", "--strict", "--content", "d"});
    ASSERT_TRUE(check.options) << check.message;
    EXPECT_TRUE(check.options->strict);
    // One line mixes both spellings, with an equals sign for the screenshot and a separate word
    // for the size.
    const ParseResult preview =
        ParseCommandLine({"--preview", "l.json", "--screenshot=m.png", "--size", "800x1200"});
    ASSERT_TRUE(preview.options) << preview.message;
    EXPECT_EQ(preview.options->preview, "l.json");
    const ParseResult watch = ParseCommandLine({"--content", "d", "--watch", "--game-time"});
    ASSERT_TRUE(watch.options) << watch.message;
    EXPECT_TRUE(watch.options->watch);
    EXPECT_TRUE(watch.options->gameTime);

    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // Both --watch rows expect the same sentence, which lists every mode it clashes with,
    // whichever one was given.
    const Case cases[] = {
        {{"--strict"}, "--strict needs --check-levels"},
        {{"--preview", "l.json"}, "--preview needs --screenshot FILE"},
        {{"--preview", "l.json", "--screenshot", "m.png", "--autoplay"},
         "--preview cannot be used with --autoplay"},
        {{"--preview", "l.json", "--screenshot", "m.png", "--content", "d"},
         "--preview cannot be used with --content"},
        {{"--watch", "--check-levels"},
         "--watch needs a run that plays the levels, not --check-levels, --balance or --replay"},
        {{"--watch", "--replay", "r.skr"},
         "--watch needs a run that plays the levels, not --check-levels, --balance or --replay"},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.options) << c.reason;
        EXPECT_EQ(r.exitCode, 2) << c.reason;
        EXPECT_THAT(r.message, StartsWith("skewer: " + c.reason + "\n"));
    }
}

TEST(CommandLineTest, AReplayTakesTheOptionsThatDoNotChangeWhatItPlays) {
    // None of these appear among the options that the table of refusals excludes beside --replay,
    // such as --seed, --size and --level.
    const ParseResult r =
        ParseCommandLine({"--replay=r.skr", "--headless", "--data-dir", "d", "--content", "c",
                          "--levels", "2", "--max-frames", "50", "--dev", "--fps", "30"});
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_EQ(r.options->replay, "r.skr");
    EXPECT_EQ(r.options->levels, 2);
    EXPECT_EQ(r.options->maxFrames, 50);
    // A recording is an ordinary run, so --autoplay, --seed, --level and --fixed-dt, all refused
    // beside --replay, are accepted beside --record.
    const ParseResult rec = ParseCommandLine(
        {"--record", "r.skr", "--autoplay", "--seed", "9", "--level", "4", "--fixed-dt", "0.02"});
    ASSERT_TRUE(rec.options) << rec.message;
    EXPECT_EQ(rec.options->record, "r.skr");
    EXPECT_TRUE(rec.options->replay.empty());
}

TEST(CommandLineTest, HelpGivesTheUsageWithEveryOptionAndTheDataFolder) {
    const ParseResult r = ParseCommandLine({"--help"});
    EXPECT_FALSE(r.options);
    // No options with status 0: a caller cannot take missing options for a failure and has to use
    // the exit code.
    EXPECT_EQ(r.exitCode, 0);
    // Equality, not a substring: help comes without the "skewer: " line that errors put before the
    // usage.
    EXPECT_EQ(r.message, Usage());
    // Option names are listed with their placeholders, so renaming a placeholder in the usage
    // fails here too.
    for (const char* text :
         {"--headless", "--size WxH", "--max-frames N", "--fps N", "--msaa N", "--screenshot FILE",
          "--data-dir DIR", "--seed N", "--dev", "headless: 600", "$XDG_DATA_HOME",
          "~/.local/share/skewer", "skewer-data in the working folder", "--balance", "--runs N",
          "--jobs N", "--out DIR", "--autoplay-jitter X", "--no-screens"}) {
        EXPECT_THAT(r.message, HasSubstr(text));
    }
}

// Returns what was written to `file` (a temporary file).
std::string Written(std::FILE* file) {
    // After writing, the position is at the end of the file; without going back to the start, the
    // loop would read nothing. C also requires such a repositioning between writing to a stream
    // and reading from it.
    std::rewind(file);
    std::string text;
    // The character stays an int until it has been compared with EOF; as a char, a byte of value
    // 255 could be taken for the end.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

TEST(CommandLineTest, ReadingArgvWritesTheUsageOrTheFaultWhereItBelongs) {
    struct Case {
        // Starts with the program's name, unlike the lists given to ParseCommandLine. No null
        // pointer ends it; the count passed below gives its length.
        std::vector<const char*> argv;
        bool runs;
        int exitCode;
        // Has no effect in rows where the game runs, since nothing may be written then.
        bool toOut;  // the message goes to standard output, else to standard error
    };
    const Case cases[] = {
        {{"skewer", "--headless", "--seed", "4"}, true, 0, false},
        {{"skewer", "--help"}, false, 0, true},
        {{"skewer", "--no-such-option"}, false, 2, false},
        {{"skewer"}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        const ParseResult r =
            ReadCommandLine(static_cast<int>(c.argv.size()), c.argv.data(), out, err);
        EXPECT_EQ(r.options.has_value(), c.runs);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Picks the one running row that gives a seed: it has four words, while the bare "skewer"
        // row has one.
        if (c.runs && c.argv.size() > 2) {
            EXPECT_EQ(r.options->seed, 4u);
        }
        // Each stream is compared in full, so a message on the wrong one fails twice. For --help,
        // the output must equal the message and the error file must be empty; for the unknown
        // option it is the reverse; for a run both are empty.
        EXPECT_EQ(Written(out), !c.runs && c.toOut ? r.message : "");
        EXPECT_EQ(Written(err), !c.runs && !c.toOut ? r.message : "");
        // Closing deletes a file made by tmpfile, so this comes after both have been read.
        std::fclose(out);
        std::fclose(err);
    }
}

}  // namespace
}  // namespace skewer::app
