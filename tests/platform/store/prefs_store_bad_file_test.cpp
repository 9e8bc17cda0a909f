// PrefsStore when the file or folder is bad: the game goes on, one error line says what happened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "tests/platform/store/store_test_support.h"

namespace skewer {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::ReadBytes;
using test::WriteBytes;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class PrefsStoreBadFileTest : public test::StoreFolderTest {
  protected:
    // Expects the store over `dir_` to be usable: a write survives a reopen without new errors.
    void ExpectWritableAfterReopen() {
        {
            PrefsStore store(dir_);
            store.SetInt("currentLevel", 3);
        }
        LogCapture cap;
        PrefsStore reopened(dir_);
        EXPECT_EQ(reopened.GetInt("currentLevel", 1), 3);
        EXPECT_THAT(cap.errors(), IsEmpty());
    }
};

std::string Garbage(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return bytes;
}

struct BadFileCase {
    const char* name;
    const char* reason;  // part of the error line
    std::function<void(const fs::path&)> make;
};

TEST_F(PrefsStoreBadFileTest, BadFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::vector<BadFileCase> cases = {
        {"garbage", "not a database", [](const fs::path& f) { WriteBytes(f, Garbage(5000)); }},
        {"sqlite header then garbage", "",
         [](const fs::path& f) {
             WriteBytes(f, std::string("SQLite format 3", 16) + Garbage(4000));
         }},
        {"prefs table with other columns", "table prefs has columns",
         [](const fs::path& f) {
             RawDb raw(f);
             raw.Exec("CREATE TABLE prefs(key TEXT, value TEXT, extra BLOB)");
             raw.Exec("INSERT INTO prefs VALUES('currentLevel', 'nine', NULL)");
         }},
        {"prefs is a view", "",
         [](const fs::path& f) {
             RawDb raw(f);
             raw.Exec("CREATE VIEW prefs AS SELECT 'currentLevel' AS key, 9 AS value");
         }},
        {"damaged table page", "integrity check failed",
         [](const fs::path& f) {
             {
                 RawDb raw(f);
                 raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
                 for (int i = 0; i < 300; ++i) {
                     raw.Exec("INSERT INTO prefs VALUES('key number " + std::to_string(i) +
                              " with some padding to fill pages', " + std::to_string(i) + ")");
                 }
             }
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 3u * 4096u);
             bytes.replace(4096, 4096, Garbage(4096));  // page 2: the table's root
             WriteBytes(f, bytes);
         }},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(File());
        const std::string original = ReadBytes(File());

        LogCapture cap;
        {
            PrefsStore store(dir_);
            EXPECT_EQ(store.path(), File());
            EXPECT_FALSE(store.HasKey("currentLevel"));
            EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
        }
        ASSERT_THAT(cap.errors(), SizeIs(1));
        const std::string& line = cap.errors()[0];
        EXPECT_THAT(line, HasSubstr(File().string()));
        EXPECT_THAT(line, HasSubstr((dir_ / "prefs.db.bad").string()));
        EXPECT_THAT(line, HasSubstr(c.reason));
        EXPECT_THAT(line, ::testing::Not(HasSubstr("\n")));
        EXPECT_EQ(ReadBytes(dir_ / "prefs.db.bad"), original);

        ExpectWritableAfterReopen();
    }
}

TEST_F(PrefsStoreBadFileTest, AFolderInPlaceOfTheFileIsMovedAsideWithItsJournal) {
    fs::create_directories(File() / "inside");
    WriteBytes(dir_ / "prefs.db-journal", "left over");
    LogCapture cap;
    {
        PrefsStore store(dir_);
        EXPECT_EQ(store.GetInt("currentLevel", 1), 1);
    }
    EXPECT_THAT(cap.errors(), SizeIs(1));
    EXPECT_TRUE(fs::is_directory(dir_ / "prefs.db.bad" / "inside"));
    EXPECT_EQ(ReadBytes(dir_ / "prefs.db.bad-journal"), "left over");
    ExpectWritableAfterReopen();
}

TEST_F(PrefsStoreBadFileTest, KeptCopiesNeverOverwriteEarlierOnes) {
    WriteBytes(dir_ / "prefs.db.bad", "first bad file");
    WriteBytes(File(), Garbage(3000));
    WriteBytes(dir_ / "prefs.db-wal", "stale log");

    LogCapture cap;
    { PrefsStore store(dir_); }
    ASSERT_THAT(cap.errors(), SizeIs(1));
    EXPECT_THAT(cap.errors()[0], HasSubstr((dir_ / "prefs.db.bad-2").string()));
    EXPECT_EQ(ReadBytes(dir_ / "prefs.db.bad"), "first bad file");
    EXPECT_EQ(ReadBytes(dir_ / "prefs.db.bad-2"), Garbage(3000));
    // Nothing of the bad file may stay beside the fresh one, where SQLite would pick it up.
    for (const char* companion : {"prefs.db-wal", "prefs.db-shm", "prefs.db-journal"}) {
        EXPECT_FALSE(fs::exists(dir_ / companion)) << companion;
    }
    ExpectWritableAfterReopen();
}

TEST_F(PrefsStoreBadFileTest, AnEmptyFileIsAFreshStoreNotABadOne) {
    WriteBytes(File(), "");
    LogCapture cap;
    { PrefsStore store(dir_); }
    EXPECT_THAT(cap.errors(), IsEmpty());
    EXPECT_FALSE(fs::exists(dir_ / "prefs.db.bad"));
    ExpectWritableAfterReopen();
}

TEST_F(PrefsStoreBadFileTest, ValuesThatAreNotInt32ReadAsAbsentUntilWritten) {
    {
        RawDb raw(File());
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        raw.Exec(
            "INSERT INTO prefs VALUES('currentLevel', 7), ('currentCoins', 2147483647), "
            "('text', 'abc'), ('real', 1.5), ('big', 2147483648), ('small', -2147483649), "
            "('blob', x'01'), (CAST('blobKey' AS BLOB), 4)");
    }
    LogCapture cap;
    {
        PrefsStore store(dir_);
        EXPECT_EQ(store.GetInt("currentLevel", 1), 7);
        EXPECT_EQ(store.GetInt("currentCoins", 0), 2147483647);
        for (const char* key : {"text", "real", "big", "small", "blob", "blobKey"}) {
            EXPECT_FALSE(store.HasKey(key)) << key;
            EXPECT_EQ(store.GetInt(key, -3), -3) << key;
        }
        store.SetInt("real", 2);
    }
    ASSERT_THAT(cap.errors(), SizeIs(1));
    EXPECT_THAT(cap.errors()[0], HasSubstr(File().string()));
    EXPECT_THAT(cap.errors()[0], HasSubstr("'text'"));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.db.bad"));  // the file itself is fine

    cap.Clear();
    PrefsStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("real", 0), 2);
    EXPECT_EQ(reopened.GetInt("currentLevel", 1), 7);
    ASSERT_THAT(cap.errors(), SizeIs(1));  // the other odd rows are still there, untouched
    EXPECT_THAT(cap.errors()[0], ::testing::Not(HasSubstr("'real'")));
}

TEST_F(PrefsStoreBadFileTest, FolderThatCannotBeMadeGivesAStoreInMemory) {
    WriteBytes(dir_ / "plain-file", "x");
    const fs::path folder = dir_ / "plain-file" / "data";

    LogCapture cap;
    PrefsStore store(folder);
    ASSERT_THAT(cap.errors(), SizeIs(1));
    EXPECT_THAT(cap.errors()[0], HasSubstr(folder.string()));
    EXPECT_TRUE(store.path().empty());

    store.SetInt("currentLevel", 5);
    store.Flush();
    EXPECT_EQ(store.GetInt("currentLevel", 1), 5);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("currentLevel"));
    EXPECT_THAT(cap.errors(), SizeIs(1));
}

TEST_F(PrefsStoreBadFileTest, FailedFlushIsReportedOnceAndRetriedLater) {
    PrefsStore store(dir_);
    store.SetInt("currentLevel", 4);
    store.Flush();

    RawDb other(File());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);  // another program holds the file
    LogCapture cap;
    store.SetInt("currentCoins", 10);
    store.Flush();
    store.DeleteAll();
    store.SetInt("Vibration", 0);
    store.Flush();
    ASSERT_THAT(cap.errors(), SizeIs(1));
    EXPECT_THAT(cap.errors()[0], HasSubstr(File().string()));
    EXPECT_THAT(cap.errors()[0], HasSubstr("locked"));
    EXPECT_FALSE(store.HasKey("currentLevel"));

    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    store.Flush();
    EXPECT_THAT(cap.errors(), SizeIs(1));
    {
        PrefsStore reopened(dir_);
        EXPECT_FALSE(reopened.HasKey("currentLevel"));  // the delete reached the file after all
        EXPECT_FALSE(reopened.HasKey("currentCoins"));
        EXPECT_EQ(reopened.GetInt("Vibration", 1), 0);
    }

    // After a flush that worked, the next failure is news again.
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    store.SetInt("currentCoins", 11);
    store.Flush();
    EXPECT_THAT(cap.errors(), SizeIs(2));
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
}

// The reason names what really stops the store: a folder without write permission is
// "Permission denied", not a missing file. Root may write anywhere, so a root run drops to an
// ordinary user in a child process.
TEST_F(PrefsStoreBadFileTest, AFolderWithoutWritePermissionSaysPermissionDenied) {
    const fs::path folder = dir_ / "read-only";
    fs::create_directories(folder);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const int status = test::RunAsOrdinaryUser([&folder] {
        LogCapture cap;
        PrefsStore store(folder);
        for (const std::string& line : cap.errors()) std::fprintf(stderr, "%s\n", line.c_str());
        const bool says = cap.errors().size() == 1 &&
                          cap.errors()[0].find("Permission denied") != std::string::npos;
        return store.path().empty() && says ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "expected one error line saying Permission denied (above)";
    EXPECT_FALSE(fs::exists(folder / "prefs.db.bad"));
}

}  // namespace
}  // namespace skewer
