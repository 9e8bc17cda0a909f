// log.txt: one line per message with the time and the level first, and a clear error that
// names the file and the reason when it cannot be written.
#include "app/log_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/temp_folder.h"

namespace skewer::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using ::testing::ElementsAre;

// A fixed instant in UTC, so the expected text is the same in every time zone; the milliseconds
// show that the log keeps them.
const system_clock::time_point kTime = sys_days{2024y / 5 / 1} + 12h + 34min + 56s + 789ms;

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(folder_.path().empty()) << folder_.error(); }

    // Splits at real line breaks, so a message written with a raw newline would show up as two
    // entries. A missing file gives an empty list.
    std::vector<std::string> Lines() const {
        std::ifstream in(dir_ / "log.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempFolder folder_{"skewer-log"};
    // Refers to the path inside `folder_`, which must therefore be declared first.
    const fs::path& dir_ = folder_.path();
};

TEST_F(LogFileTest, EachMessageIsOneLineWithTimeAndLevelFirst) {
    {
        // The file takes messages only while this object lives; the block ends it before the lines
        // are read.
        const LogFile file(dir_ / "log.txt", [] { return kTime; });
        Log::Debug("LOADED LEVEL");
        Log::Error("Vector is empty");
        Log::Debug("two\nlines");
    }
    // Must not reach the file: the exact list below would fail on a fourth line.
    Log::Debug("after the file closed");
    EXPECT_THAT(Lines(), ElementsAre("2024-05-01T12:34:56.789Z DEBUG LOADED LEVEL",
                                     "2024-05-01T12:34:56.789Z ERROR Vector is empty",
                                     "2024-05-01T12:34:56.789Z DEBUG two\\nlines"));
}

// Lets a file grow no further than it is while it lives (writes fail with EFBIG), as a full
// disk would.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Ignored before the limit is lowered, since the signal's default action ends the process.
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing
        // Only the soft limit changes. Keeping the hard one lets the destructor raise the limit
        // again without special rights. The limit covers the whole process, so keep this object's
        // life short.
        const rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so no write can meet the low limit with
        // the signal active again.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    // A copy would put the old limit and handler back a second time, at the wrong moment.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

TEST_F(LogFileTest, AFileThatCannotBeUsedIsNamedWithTheReasonOnce) {
    const fs::path fifo = dir_ / "fifo" / "log.txt";
    fs::create_directories(fifo.parent_path());
    // An ordinary open for writing on a fifo waits for a reader, and there is none here, so the
    // log has to refuse it instead of hanging.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path full = dir_ / "full" / "log.txt";
    fs::create_directories(full.parent_path());
    // Leaves 16 bytes in the file. The limit is later set to that size, so adding even one byte
    // fails.
    std::ofstream(full) << "an earlier line\n";
    struct Case {
        fs::path file;
        std::string error;
        bool sizeLimited = false;  // the file may not grow: its writes fail
    };
    const Case cases[] = {
        {dir_ / "missing" / "log.txt", "Cannot write the log file " +
                                           (dir_ / "missing" / "log.txt").string() +
                                           ": No such file or directory"},
        {"/dev/full", "Cannot write the log file /dev/full: it is not a regular file"},
        {fifo, "Cannot write the log file " + fifo.string() + ": it is not a regular file"},
        {full,
         "Cannot write the log file " + full.string() +
             ": File too large; the log goes on the console only",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Not every system has /dev/full, so the case is left out where it is absent.
        if (c.file == "/dev/full" && !fs::exists(c.file)) continue;
        // Set up before the log file, so that it catches errors from opening as well as from
        // writing.
        LogCapture capture;
        {
            // Declared before `file` and so destroyed after it: the limit still holds while the
            // log closes.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimited) limit.emplace(fs::file_size(c.file));
            const LogFile file(c.file);
            Log::Debug("one");
            // The second message shows that the error is reported once and not for each write.
            Log::Debug("two");
        }
        EXPECT_THAT(capture.errors(), ElementsAre(c.error));
    }
}

}  // namespace
}  // namespace skewer::app
