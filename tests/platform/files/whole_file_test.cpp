// A file written whole: the old file stays until the commit, nothing is left behind without
// one, a name that cannot be written is known at the start, and a device is written in place.
#include "platform/files/whole_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/files/temp_folder.h"

namespace skewer {
namespace {

namespace fs = std::filesystem;

class WholeFileWriterTest : public ::testing::Test {
  protected:
    std::string Read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder.path()), {}));
    }

    const TempFolder folder{"skewer-whole-file"};
    fs::path target = folder.path() / "run.skr";
};

TEST_F(WholeFileWriterTest, TheOldFileStaysUntilTheWholeNewOneReplacesIt) {
    std::ofstream(target) << "old";
    std::string error;
    std::optional<WholeFileWriter> out = WholeFileWriter::Open(target, error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(Read(target), "old");
    const std::string bytes("new\0bytes", 9);
    EXPECT_EQ(out->Commit(bytes), "");
    EXPECT_EQ(Read(target), bytes);
    EXPECT_EQ(FilesInFolder(), 1u);
    // An ordinary file: readable by others where the umask allows it (022 by default).
    const mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              static_cast<fs::perms>(0666 & ~mask));
}

// Returns the temporary files beside `target` (named <target>.partial-XXXXXX).
std::vector<fs::path> Temporaries(const fs::path& target) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(target.parent_path()))
        if (e.path().filename().string().starts_with(target.filename().string() + ".partial-"))
            found.push_back(e.path());
    return found;
}

// Makes `file` look untouched for a minute.
void Age(const fs::path& file) {
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::minutes(1));
}

// A writer killed before its commit leaves its temporary file; the next writer to the same
// target removes such files, but never one a live writer still holds, nor one just made.
TEST_F(WholeFileWriterTest, TemporaryFilesOfKilledWritersGoAtTheNextWrite) {
    for (int kill = 0; kill < 2; ++kill) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            std::string error;
            std::optional<WholeFileWriter> out = WholeFileWriter::Open(target, error);
            raise(SIGKILL);
            _exit(1);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    const std::vector<fs::path> left = Temporaries(target);
    ASSERT_EQ(left.size(), 2u) << "each kill leaves one";
    for (const fs::path& p : left) Age(p);

    std::string error;
    std::optional<WholeFileWriter> live = WholeFileWriter::Open(target, error);
    ASSERT_TRUE(live) << error;
    const std::vector<fs::path> held = Temporaries(target);
    ASSERT_EQ(held.size(), 1u) << "the killed writers' files are gone, the live one's is there";
    Age(held[0]);
    const fs::path fresh = target.string() + ".partial-Ab3dE9";
    std::ofstream(fresh) << "";  // as a writer that has not locked it yet would have it

    EXPECT_EQ(WriteWholeFile(target, "second"), "");
    std::vector<fs::path> now = Temporaries(target);
    std::sort(now.begin(), now.end());
    std::vector<fs::path> expected{fresh, held[0]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(now, expected) << "a live writer's and a fresh file stay";
    EXPECT_EQ(live->Commit("first"), "");
    EXPECT_EQ(Read(target), "first");
}

TEST_F(WholeFileWriterTest, WithoutACommitNothingChangesAndNothingIsLeft) {
    std::ofstream(target) << "old";
    {
        std::string error;
        std::optional<WholeFileWriter> out = WholeFileWriter::Open(target, error);
        ASSERT_TRUE(out) << error;
        EXPECT_EQ(FilesInFolder(), 2u);  // the temporary file, beside the target
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(WholeFileWriterTest, ANameThatCannotBeWrittenIsKnownAtOnce) {
    struct Case {
        fs::path target;
        std::string reason;
    };
    const Case cases[] = {
        {folder.path() / "missing" / "run.skr", "No such file or directory"},
        {folder.path(), "it is a folder"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WholeFileWriter::Open(c.target, error));
        EXPECT_EQ(error, "Cannot write " + c.target.string() + ": " + c.reason);
    }
}

TEST_F(WholeFileWriterTest, WriteWholeFileReplacesTheTargetAndLeavesNothingElse) {
    std::ofstream(target) << "old";
    EXPECT_EQ(WriteWholeFile(target, "new"), "");
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_EQ(WriteWholeFile(folder.path() / "missing" / "x", "new"),
              "Cannot write " + (folder.path() / "missing" / "x").string() +
                  ": No such file or directory");
}

// A device cannot be renamed over: its bytes go to it, and it stays the device it was.
TEST_F(WholeFileWriterTest, ADeviceIsWrittenInPlace) {
    if (!fs::exists("/dev/full") || !fs::exists("/dev/null")) GTEST_SKIP() << "needs /dev/full";
    EXPECT_EQ(WriteWholeFile("/dev/null", "bytes"), "");
    EXPECT_EQ(WriteWholeFile("/dev/full", "bytes"),
              "Cannot write /dev/full: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev"))
        EXPECT_FALSE(entry.path().filename().string().starts_with("full.partial-"));
}

TEST(TempFolderTest, IsMadeEmptyAndGoesWithEverythingInIt) {
    fs::path kept;
    {
        const TempFolder a("skewer-temp-test");
        const TempFolder b("skewer-temp-test");
        ASSERT_FALSE(a.path().empty()) << a.error();
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_empty(a.path()));
        EXPECT_EQ(a.path().filename().string().rfind("skewer-temp-test-", 0), 0u);
        fs::create_directories(a.path() / "inner");
        std::ofstream(a.path() / "inner" / "file") << "x";
        kept = a.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

// A process killed while its folder lives leaves the folder; the next folder of the same
// prefix removes it, but never one a live TempFolder holds, nor one of another prefix.
TEST(TempFolderTest, FoldersOfKilledProcessesGoWhenTheNextIsMade) {
    const std::string prefix = "skewer-temp-test-" + std::to_string(getpid());
    int made[2];
    ASSERT_EQ(pipe(made), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const TempFolder left(prefix);
        std::ofstream(left.path() / "file") << "x";
        const std::string name = left.path().string();
        (void)!write(made[1], name.data(), name.size());
        close(made[1]);
        raise(SIGKILL);
        _exit(1);  // not reached
    }
    close(made[1]);
    char name[4096] = {};
    ASSERT_GT(read(made[0], name, sizeof name - 1), 0);
    close(made[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const fs::path killed = name;
    ASSERT_TRUE(fs::exists(killed / "file")) << "a kill leaves the folder";
    Age(killed);
    std::optional<TempFolder> live(std::in_place, prefix);
    Age(live->path());
    const TempFolder other("skewer-other-test-" + std::to_string(getpid()));
    Age(other.path());

    const TempFolder next(prefix);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(live->path())) << "a live folder stays";
    EXPECT_TRUE(fs::exists(other.path())) << "another prefix's folder stays";
    const fs::path livePath = live->path();
    live.reset();
    EXPECT_FALSE(fs::exists(livePath));
}

TEST(TempFolderTest, SaysWhyWhenTheTemporaryFolderCannotBeUsed) {
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", "/no/such/folder", 1);
    const TempFolder folder("skewer-temp-test");
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(folder.path().empty());
    EXPECT_FALSE(folder.error().empty());
}

}  // namespace
}  // namespace skewer
