// Analytics: the desktop back end's JSON lines file, its start-up queue and failures, and the
// recording back end and current-service switch the game's tests rely on.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/files/temp_folder.h"
#include "platform/services/analytics_service.h"
#include "platform/services/desktop/desktop_analytics.h"
#include "platform/services/recording_analytics.h"

namespace skewer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sends progression events to the analytics services and checks what each one keeps. The desktop
// service queues events until Initialize opens its file, then appends one JSON line per event, and
// its tests read the file back from a temporary folder while the service is still running. This
// fixed time replaces the clock there, so whole lines can be compared. The recording service keeps
// calls in memory instead, and its tests go through the installed service, which is global and has
// to be reset after each test.
const system_clock::time_point kTime = sys_days{2024y / 5 / 1} + 12h + 34min + 56s + 789ms;

class DesktopAnalyticsTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // folder.
    void SetUp() override { ASSERT_FALSE(folder_.empty()) << temp_.error(); }

    // The service is returned as a temporary, which C++17 builds directly in the caller's
    // variable, so it is neither copied nor moved on the way.
    DesktopAnalytics Make(const fs::path& folder) {
        return DesktopAnalytics(DesktopAnalyticsSettings{folder}, [] { return kTime; });
    }

    // Opens the file anew on each call and so sees only what has reached it. A missing file gives
    // an empty list, and a last line without a newline still counts as a line.
    std::vector<std::string> Lines() const {
        std::ifstream in(folder_ / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempFolder temp_{"skewer-analytics"};
    // Refers to the path inside temp_, so it has to be declared after it.
    const fs::path& folder_ = temp_.path();
    LogCapture log_;
};

TEST_F(DesktopAnalyticsTest, WritesOneFlushedJsonLinePerEvent) {
    DesktopAnalytics analytics = Make(folder_);
    analytics.Initialize();
    analytics.AddProgressionEvent(ProgressionStatus::Start, "7");
    // Read while the service still holds the file open: each line must already be on disk.
    EXPECT_THAT(Lines(), ElementsAre(R"({"time":"2024-05-01T12:34:56.789Z","status":"start",)"
                                     R"("progression":["7"]})"));

    analytics.AddProgressionEvent(ProgressionStatus::Complete, "7", "3");
    analytics.AddProgressionEvent(ProgressionStatus::Fail, "8", "", "0");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    const auto complete = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(complete["status"], "complete");
    EXPECT_EQ(complete["progression"], nlohmann::json({"7", "3"}));
    const auto fail = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(fail["status"], "fail");
    EXPECT_EQ(fail["progression"], nlohmann::json({"8", "0"})) << "an empty name is left out";
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(DesktopAnalyticsTest, KeepsEventsSentBeforeInitializeAndWritesThemInOrder) {
    DesktopAnalytics analytics = Make(folder_);
    analytics.AddProgressionEvent(ProgressionStatus::Start, "1");
    analytics.AddProgressionEvent(ProgressionStatus::Complete, "1", "3");
    EXPECT_FALSE(fs::exists(analytics.filePath())) << "nothing is written before Initialize()";

    analytics.Initialize();
    analytics.AddProgressionEvent(ProgressionStatus::Start, "2");
    // The matcher below wants exactly three entries. Writing the queue again would add the first
    // two events a second time and make five.
    analytics.Initialize();  // a second start neither reopens nor writes the queue again

    std::vector<std::string> statuses;
    for (const std::string& line : Lines()) {
        const auto event = nlohmann::json::parse(line);
        statuses.push_back(event["status"].get<std::string>() + " " + event["progression"].dump());
    }
    EXPECT_THAT(statuses, ElementsAre(R"(start ["1"])", R"(complete ["1","3"])", R"(start ["2"])"));
}

TEST_F(DesktopAnalyticsTest, AppendsToTheFileOfEarlierRunsStartingOnAFreshLine) {
    // The new event has to start on a line of its own whatever the file ends with, and without
    // adding a blank line when the file is empty or already ends in a newline.
    struct Case {
        const char* earlier;                 // the file as an earlier run left it
        std::vector<std::string> keptLines;  // lines before the new event
    };
    const Case cases[] = {
        {"{\"earlier\":true}\n", {"{\"earlier\":true}"}},
        // A run killed in the middle of a line: the fragment stays a line of its own.
        {"{\"earlier\":true}\n{\"time\":\"20", {"{\"earlier\":true}", "{\"time\":\"20"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier);
        { std::ofstream(folder_ / "analytics.jsonl") << c.earlier; }
        // The earlier content is already on disk here, because the temporary stream closed at the
        // end of its statement. Opening it also emptied the file, so nothing is left from the
        // previous case.
        DesktopAnalytics analytics = Make(folder_);
        analytics.Initialize();
        analytics.AddProgressionEvent(ProgressionStatus::Start, "1");
        std::vector<std::string> lines = Lines();
        // The count catches both mistakes. For the broken fragment 2 + 1 = 3 lines shows that a
        // newline was put before the event, and for the empty file 0 + 1 = 1 shows that none was.
        ASSERT_EQ(lines.size(), c.keptLines.size() + 1);
        EXPECT_EQ(nlohmann::json::parse(lines.back())["status"], "start");
        lines.pop_back();
        EXPECT_EQ(lines, c.keptLines);
    }
}

TEST_F(DesktopAnalyticsTest, ReplacesBytesThatAreNotUtf8) {
    DesktopAnalytics analytics = Make(folder_);
    analytics.Initialize();
    // The byte FF can't occur in UTF-8. It is replaced by U+FFFD, whose encoding is the three
    // bytes EF BF BD, and the valid "a" before it is kept.
    analytics.AddProgressionEvent(ProgressionStatus::Start, "a\xff");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["progression"][0], "a\xEF\xBF\xBD");
}

TEST_F(DesktopAnalyticsTest, FileThatCannotBeOpenedGivesOneErrorThenDropsEvents) {
    // This folder is not created by the test, and the last check shows that the service doesn't
    // create it either.
    const fs::path missing = folder_ / "missing";
    DesktopAnalytics analytics = Make(missing);
    analytics.AddProgressionEvent(ProgressionStatus::Start, "1");
    analytics.Initialize();
    // One event is queued before the failed start, one is sent after it, and then the start is
    // tried again. Together they must leave a single error in the log.
    analytics.AddProgressionEvent(ProgressionStatus::Fail, "1", "0");
    analytics.Initialize();

    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_THAT(log_.errors()[0], HasSubstr((missing / "analytics.jsonl").string()));
    EXPECT_THAT(log_.errors()[0], HasSubstr("No such file or directory"));
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(DesktopAnalyticsTest, WriteFailureGivesOneErrorThenDropsEvents) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    // Opening the device works but writing to it fails with a full disk, so the link makes the
    // failure appear at the first event and not in Initialize.
    fs::create_symlink("/dev/full", folder_ / "analytics.jsonl");
    DesktopAnalytics analytics = Make(folder_);
    analytics.Initialize();
    analytics.AddProgressionEvent(ProgressionStatus::Start, "1");
    // The first event has already failed and been reported, so this one must be dropped without
    // another message.
    analytics.AddProgressionEvent(ProgressionStatus::Start, "2");

    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_THAT(log_.errors()[0], HasSubstr("analytics.jsonl"));
    EXPECT_THAT(log_.errors()[0], HasSubstr("No space left on device"));
}

// A kill stops a write between two 4 KiB pages of the file: no event line crosses one, so every
// event is whole or absent whatever the moment of the kill. Two writers share the file, as two
// processes do; an event too long to be kept whole is refused with one error, the next goes on.
TEST_F(DesktopAnalyticsTest, NoEventLineCrossesAPageOfTheFile) {
    // Both services append to the same file and take turns below, so neither can work out the end
    // of the file from its own writes alone.
    DesktopAnalytics first = Make(folder_);
    DesktopAnalytics second = Make(folder_);
    first.Initialize();
    second.Initialize();
    constexpr int kEvents = 240;
    for (int i = 0; i < kEvents; ++i) {
        // Steps of 37 modulo 400 give 240 different lengths from 0 to 399, so lines end at varied
        // places in a page. A start line takes 71 characters besides a name that isn't empty, so
        // the longest here has 470 and stays within the limit of 511.
        const std::string name(static_cast<size_t>((i * 37) % 400), 'n');
        (i % 3 == 0 ? second : first).AddProgressionEvent(ProgressionStatus::Start, name);
    }
    EXPECT_THAT(log_.errors(), testing::IsEmpty());
    // 600 + 71 = 671 characters is over the limit. The event sent after it shows that a refusal,
    // unlike a failed write, doesn't stop the service.
    first.AddProgressionEvent(ProgressionStatus::Start, std::string(600, 'x'));
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_THAT(log_.errors()[0], HasSubstr("longer than 511; it is not written"));
    first.AddProgressionEvent(ProgressionStatus::Complete, "after");

    // Binary mode keeps positions in the string equal to byte offsets in the file, which the page
    // check relies on.
    std::ifstream in(folder_ / "analytics.jsonl", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(text.size(), 3u * 4096u) << "the events span several pages";
    int events = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the last line is cut off";
        // Whole-number division gives the page of the first byte and of the newline, so the
        // newline has to fit as well. A line from byte 4000 to 4095 is on page 0 throughout, while
        // one ending at 4096 would touch page 1.
        EXPECT_EQ(start / 4096, end / 4096) << "the line at byte " << start << " crosses a page";
        // parse throws on an empty or blank line, so space at the end of a page can't be filled
        // with lines that hold no event.
        const nlohmann::json event = nlohmann::json::parse(text.substr(start, end - start));
        EXPECT_TRUE(event.is_object());
        ++events;
        start = end + 1;
    }
    // The extra one is the "after" event. The refused event must leave no line at all.
    EXPECT_EQ(events, kEvents + 1);
}

TEST(FormatUtcTime, WritesIso8601WithMilliseconds) {
    // A default time point is the epoch, where the fields have to be padded with zeros to their
    // full width.
    EXPECT_EQ(FormatUtcTime(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(FormatUtcTime(sys_days{2024y / 2 / 29} + 23h + 59min + 59s + 999ms),
              "2024-02-29T23:59:59.999Z");
    // 40 ms and 900 µs make 40.9 ms, which is written as 040 and not 041.
    EXPECT_EQ(FormatUtcTime(sys_days{2031y / 12 / 9} + 7h + 5min + 3s + 40ms + 900us),
              "2031-12-09T07:05:03.040Z")
        << "sub-millisecond parts are cut, not rounded";
}

class CurrentAnalyticsTest : public ::testing::Test {
  protected:
    // The installed service outlives the test that set it, so it is removed here to keep later
    // tests from reaching it.
    void TearDown() override { AnalyticsService::Install(nullptr); }
};

TEST_F(CurrentAnalyticsTest, RecordingServiceKeepsEveryCallInOrder) {
    auto owned = std::make_unique<RecordingAnalytics>();
    // The plain pointer is taken before the move, which leaves owned empty. The installed service
    // owns the object from then on, so the pointer is good only while it stays installed.
    RecordingAnalytics* recording = owned.get();
    AnalyticsService::Install(std::move(owned));
    ASSERT_EQ(&AnalyticsService::Current(), recording);

    AnalyticsService& service = AnalyticsService::Current();
    service.AddProgressionEvent(ProgressionStatus::Start, "1");
    service.Initialize();
    service.AddProgressionEvent(ProgressionStatus::Complete, "1", "3");
    // The empty first name is left out and the others move up, so the recorded list is "2", "0",
    // just as the desktop service writes it.
    service.AddProgressionEvent(ProgressionStatus::Fail, "", "2", "0");

    using Kind = AnalyticsCall::Kind;
    EXPECT_THAT(
        recording->calls(),
        ElementsAre(AnalyticsCall{Kind::Progression, {ProgressionStatus::Start, {"1"}}},
                    AnalyticsCall{Kind::Initialize, {}},
                    AnalyticsCall{Kind::Progression, {ProgressionStatus::Complete, {"1", "3"}}},
                    AnalyticsCall{Kind::Progression, {ProgressionStatus::Fail, {"2", "0"}}}));
    EXPECT_EQ(recording->initializeCount(), 1);
    // Initialize appears among the four calls but is not an event, which leaves three.
    EXPECT_EQ(recording->events().size(), 3u);
}

TEST_F(CurrentAnalyticsTest, UninstallingRestoresTheDoNothingService) {
    AnalyticsService::Install(std::make_unique<RecordingAnalytics>());
    AnalyticsService::Install(nullptr);
    AnalyticsService& fallback = AnalyticsService::Current();
    // Casting a pointer gives null when the type doesn't match, where casting a reference would
    // throw. Null here means the recording service is no longer the current one.
    EXPECT_EQ(dynamic_cast<RecordingAnalytics*>(&fallback), nullptr);
    fallback.Initialize();
    fallback.AddProgressionEvent(ProgressionStatus::Start, "1");  // dropped, no crash
}

}  // namespace
}  // namespace skewer
