// log.txt: one line per message with the time and the level first, and a clear error that
// names the file and the reason when it cannot be written.
#include "app/log_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

const system_clock::time_point kTime = sys_days{2024y / 5 / 1} + 12h + 34min + 56s + 789ms;

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(folder_.path().empty()) << folder_.error(); }

    std::vector<std::string> Lines() const {
        std::ifstream in(dir_ / "log.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempFolder folder_{"skewer-log"};
    const fs::path& dir_ = folder_.path();
};

TEST_F(LogFileTest, EachMessageIsOneLineWithTimeAndLevelFirst) {
    {
        const LogFile file(dir_ / "log.txt", [] { return kTime; });
        Log::Debug("LOADED LEVEL");
        Log::Error("Vector is empty");
        Log::Debug("two\nlines");
    }
    Log::Debug("after the file closed");
    EXPECT_THAT(Lines(), ElementsAre("2024-05-01T12:34:56.789Z DEBUG LOADED LEVEL",
                                     "2024-05-01T12:34:56.789Z ERROR Vector is empty",
                                     "2024-05-01T12:34:56.789Z DEBUG two\\nlines"));
}

TEST_F(LogFileTest, AFileThatCannotBeUsedIsNamedWithTheReasonOnce) {
    struct Case {
        fs::path file;
        std::string error;
    };
    const Case cases[] = {
        {dir_ / "missing" / "log.txt", "Cannot write the log file " +
                                           (dir_ / "missing" / "log.txt").string() +
                                           ": No such file or directory"},
        {"/dev/full",
         "Cannot write the log file /dev/full: No space left on device; the log goes on the "
         "console only"},
    };
    for (const Case& c : cases) {
        if (c.file == "/dev/full" && !fs::exists(c.file)) continue;
        LogCapture capture;
        const LogFile file(c.file);
        Log::Debug("one");
        Log::Debug("two");
        EXPECT_THAT(capture.errors(), ElementsAre(c.error));
    }
}

}  // namespace
}  // namespace skewer::app
