// A file written whole: the old file stays until the commit, nothing is left behind without
// one, a name that cannot be written is known at the start, and a device is written in place.
#include "platform/files/whole_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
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
