// PrefsStore when the file or folder is bad: the game goes on, one error line says what happened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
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

// The file changes under a store that has it open, as another program or the player may do it:
// the next flush writes every value the game holds into the file at the path, with one error
// line. A store that cannot write its file at all keeps the changes in memory, says so once,
// and tells the run (unsaved) so that it can end by saying it too. Root writes anywhere, so
// the read-only cases run as an ordinary user in a child process, as every case does here.
TEST_F(PrefsStoreBadFileTest, AStoreWhoseFileChangesUnderItSavesEverythingAtItsPlaceAgain) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> spoil;
        bool beforeOpen;     // spoilt before the store opens, else while it is open
        bool saved;          // the changes reach the file at the path
        const char* reason;  // in the first error line
    };
    const auto file = [](const fs::path& folder) { return folder / "prefs.db"; };
    const Case cases[] = {
        {"another store moved over it",
         [&](const fs::path& d) {
             {
                 RawDb other(d / "other.db");
                 other.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
                 other.Exec("INSERT INTO prefs VALUES('otherKey', 5)");
             }
             fs::rename(d / "other.db", file(d));
         },
         false, true, "replaced by another file"},
        {"removed", [&](const fs::path& d) { fs::remove(file(d)); }, false, true, "removed"},
        {"its folder removed",
         [&](const fs::path& d) {
             std::error_code ec;  // nothing may throw in the child process
             fs::remove_all(d, ec);
         },
         false, true, "removed"},
        {"overwritten in place with garbage",
         [&](const fs::path& d) {
             std::fstream f(file(d), std::ios::in | std::ios::out | std::ios::binary);
             f.write(Garbage(4096).data(), 4096);
         },
         false, true, "not a database"},
        {"cut to nothing in place", [&](const fs::path& d) { fs::resize_file(file(d), 0); }, false,
         true, "could not be written"},
        {"read-only", [&](const fs::path& d) { fs::permissions(file(d), fs::perms::owner_read); },
         true, false, "may only be read"},
        {"in a read-only folder",
         [&](const fs::path& d) {
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         },
         false, false, "readonly"},
    };
    // Run in the child: returns 0, or the number of the first expectation that failed (its
    // reason on standard error).
    auto body = [&](const Case& c, const fs::path& d) -> int {
        auto fail = [](int n, const std::string& what) {
            std::fprintf(stderr, "%s\n", what.c_str());
            return n;
        };
        { PrefsStore(d).SetInt("currentCoins", 40); }  // on disk before the run
        if (c.beforeOpen) c.spoil(d);
        LogCapture cap;
        PrefsStore store(d);
        store.SetInt("currentLevel", 3);
        store.Flush();
        if (!c.beforeOpen) c.spoil(d);
        store.SetInt("currentLevel", 6);
        store.Flush();
        store.SetInt("currentLevel", 7);  // a later save of a store that kept its file
        store.Flush();
        store.Flush();
        if (cap.errors().empty()) return fail(1, "no error line");
        if (cap.errors()[0].find(c.reason) == std::string::npos)
            return fail(
                2, "first error line without '" + std::string(c.reason) + "': " + cap.errors()[0]);
        if (cap.errors().size() > 2)
            return fail(3, "more than two error lines; the third: " + cap.errors()[2]);
        if (store.unsaved() == c.saved) return fail(4, "unsaved() is wrong");
        if (!c.saved && store.saveError().find(file(d).string()) == std::string::npos)
            return fail(5, "saveError() does not name the file: " + store.saveError());
        if (store.GetInt("currentLevel", 1) != 7) return fail(6, "the game lost its value");
        if (!c.saved) return 0;
        RawDb raw(file(d));
        const auto rows = raw.Rows("SELECT key, value FROM prefs ORDER BY key");
        const std::vector<std::vector<std::string>> before = {{"currentCoins", "40"},
                                                              {"currentLevel", "7"}};
        std::vector<std::vector<std::string>> expected = before;
        if (std::string(c.name) == "another store moved over it")
            expected.insert(expected.end(), {"otherKey", "5"});
        if (rows != expected) return fail(7, "the file does not hold every value");
        return 0;
    };
    // The user nobody (below) must reach the folder and own what is inside.
    const fs::path home = dir_ / "home";
    fs::create_directories(home);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    if (geteuid() == 0) ASSERT_EQ(lchown(home.c_str(), 65534, 65534), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = home / "data";
        if (fs::exists(data)) fs::permissions(data, fs::perms::owner_all);
        fs::remove_all(data);
        fs::create_directories(data);
        if (geteuid() == 0) ASSERT_EQ(lchown(data.c_str(), 65534, 65534), 0);
        EXPECT_EQ(test::RunAsOrdinaryUser([&] { return body(c, data); }), 0);
    }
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
