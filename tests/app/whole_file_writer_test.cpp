// A file written whole at the end: the old file stays until the commit, nothing is left behind
// without one, and a name that cannot be written is known at the start.
#include "app/whole_file_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_file.h"

namespace skewer::app {
namespace {

namespace fs = std::filesystem;

class WholeFileWriterTest : public ::testing::Test {
  protected:
    WholeFileWriterTest() { fs::create_directories(folder.path()); }
    ~WholeFileWriterTest() override { fs::remove_all(folder.path()); }

    std::string Read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder.path()), {}));
    }

    test::TempFile folder{"whole-file", ""};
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

}  // namespace
}  // namespace skewer::app
