// PrefsStore on a real SQLite file: reads, writes, durability, the file format, the current store.
#include "platform/store/prefs_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "tests/platform/store/store_test_support.h"

namespace skewer {
namespace {

using test::RawDb;
using ::testing::UnorderedElementsAreArray;

class PrefsStoreTest : public test::StoreFolderTest {};

TEST_F(PrefsStoreTest, ReadsDefaultsUntilSetThenTheLatestValue) {
    LogCapture cap;
    PrefsStore onDisk(dir_);
    PrefsStore inMemory = PrefsStore::InMemory();
    for (PrefsStore* store : {&onDisk, &inMemory}) {
        SCOPED_TRACE(store->path().empty() ? "in memory" : "on disk");
        EXPECT_FALSE(store->HasKey("currentLevel"));
        EXPECT_EQ(store->GetInt("currentLevel", 1), 1);
        EXPECT_EQ(store->GetInt("currentLevel", -5), -5);

        store->SetInt("currentLevel", 3);
        store->SetInt("currentLevel", 4);
        store->SetInt("currentCoins", 0);
        EXPECT_TRUE(store->HasKey("currentLevel"));
        EXPECT_EQ(store->GetInt("currentLevel", 1), 4);
        EXPECT_TRUE(store->HasKey("currentCoins"));
        EXPECT_EQ(store->GetInt("currentCoins", 50), 0);  // a stored 0 is not "absent"
        EXPECT_FALSE(store->HasKey("Vibration"));
    }
    EXPECT_EQ(onDisk.path(), File());
    EXPECT_TRUE(inMemory.path().empty());
    EXPECT_THAT(cap.errors(), ::testing::IsEmpty());
}

TEST_F(PrefsStoreTest, FlushedValuesAreOnDiskWhileTheStoreIsStillOpen) {
    const std::vector<std::pair<std::string, int>> values = {
        {"currentLevel", 12}, {"currentCoins", INT_MAX}, {"debt", INT_MIN},
        {"Vibration", 0},     {"minusOne", -1},
    };
    PrefsStore store(dir_);
    for (const auto& [key, value] : values) store.SetInt(key, value);
    store.Flush();

    PrefsStore reopened(dir_);  // the first store has not been destroyed: Flush did the work
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(reopened.HasKey(key)) << key;
        EXPECT_EQ(reopened.GetInt(key, 777), value) << key;
    }
    // Every key, in byte order ("V" before "c"), and nothing else.
    auto sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(reopened.Entries(), sorted);
}

TEST_F(PrefsStoreTest, DestroyingTheStoreFlushesPendingWrites) {
    {
        PrefsStore store(dir_);
        store.SetInt("currentLevel", 5);
    }
    PrefsStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("currentLevel", 1), 5);
}

TEST_F(PrefsStoreTest, MoveAssigningOverAStoreFlushesTheReplacedOne) {
    PrefsStore store(dir_);
    store.SetInt("currentCoins", 40);
    store = PrefsStore::InMemory();
    EXPECT_FALSE(store.HasKey("currentCoins"));

    PrefsStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("currentCoins", 0), 40);
}

TEST_F(PrefsStoreTest, DeleteAllClearsMemoryAndFileAtOnce) {
    PrefsStore store(dir_);
    store.SetInt("currentLevel", 9);
    store.SetInt("Vibration", 0);
    store.Flush();
    store.SetInt("currentCoins", 3);  // pending, must not reappear either

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("currentLevel"));
    EXPECT_EQ(store.GetInt("currentCoins", 0), 0);
    {
        PrefsStore reopened(dir_);  // the file is clear before `store` is destroyed
        EXPECT_FALSE(reopened.HasKey("currentLevel"));
        EXPECT_FALSE(reopened.HasKey("Vibration"));
        EXPECT_FALSE(reopened.HasKey("currentCoins"));
    }

    store.SetInt("currentLevel", 2);
    store.Flush();
    PrefsStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("currentLevel", 1), 2);
    EXPECT_EQ(RawDb(File()).Rows("SELECT key, value FROM prefs"),
              (std::vector<std::vector<std::string>>{{"currentLevel", "2"}}));
}

TEST_F(PrefsStoreTest, KeysAreStoredExactlyAsGivenWhateverTheyContain) {
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE prefs; --",
        "x' OR '1'='1",
        "%_*?",
        "",
        "Vibration",
        "vibration",  // keys are case-sensitive
        "niveau \xC3\xA9t\xC3\xA9",
        "semi;colon\nnew line",
    };
    {
        PrefsStore store(dir_);
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 100);
        store.Flush();
    }
    PrefsStore reopened(dir_);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(reopened.GetInt(keys[i], -1), static_cast<int>(i) + 100) << keys[i];
    }
    std::vector<std::vector<std::string>> expectedRows;
    for (const std::string& key : keys) expectedRows.push_back({key});
    EXPECT_THAT(RawDb(File()).Rows("SELECT key FROM prefs"),
                UnorderedElementsAreArray(expectedRows));
}

TEST_F(PrefsStoreTest, FileIsAPlainSqliteTableOtherProgramsCanReadAndWrite) {
    {
        PrefsStore store(dir_);
        store.SetInt("currentLevel", 6);
        store.SetInt("currentCoins", -20);
        store.Flush();
    }
    RawDb raw(File());
    ASSERT_TRUE(raw.ok());
    // name, declared type, not null, primary key position
    EXPECT_EQ(raw.Rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')"),
              (std::vector<std::vector<std::string>>{{"key", "TEXT", "0", "1"},
                                                     {"value", "INTEGER", "1", "0"}}));
    EXPECT_THAT(raw.Rows("SELECT key, value, typeof(value) FROM prefs"),
                UnorderedElementsAreArray(std::vector<std::vector<std::string>>{
                    {"currentLevel", "6", "integer"}, {"currentCoins", "-20", "integer"}}));

    ASSERT_EQ(raw.Exec("INSERT INTO prefs VALUES('Vibration', 0)"), SQLITE_OK);
    PrefsStore reopened(dir_);
    EXPECT_TRUE(reopened.HasKey("Vibration"));
    EXPECT_EQ(reopened.GetInt("Vibration", 1), 0);
    EXPECT_EQ(reopened.GetInt("currentLevel", 1), 6);
}

TEST_F(PrefsStoreTest, FlushedValueSurvivesTheProcessBeingKilled) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        PrefsStore store(dir_);
        store.SetInt("currentLevel", 8);
        store.Flush();
        store.SetInt("currentLevel", 9);  // never flushed: the kill comes first
        raise(SIGKILL);
        _exit(1);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    LogCapture cap;
    PrefsStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("currentLevel", 1), 8);
    EXPECT_THAT(cap.errors(), ::testing::IsEmpty());
}

// Many starts on one folder at the same moment: every process gets the file, a live file is
// never taken for a bad one, a bad one is moved aside once, and every flushed value is there.
TEST_F(PrefsStoreTest, ProcessesStartingAtOnceShareOneFile) {
    constexpr int kProcesses = 12;
    struct Case {
        const char* name;
        std::string startingFile;  // empty: no file yet
        int errorLines;            // summed over all processes
    };
    const Case cases[] = {
        {"first start", "", 0},
        {"a bad file to move aside", std::string(3000, 'x'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (!c.startingFile.empty()) test::WriteBytes(File(), c.startingFile);
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                close(gate[1]);
                char byte;
                (void)!read(gate[0], &byte, 1);  // returns when the parent closes the gate
                int status = 0;
                {
                    LogCapture cap;
                    PrefsStore store(dir_);
                    store.SetInt("process " + std::to_string(i), i);
                    store.Flush();
                    status =
                        static_cast<int>(cap.errors().size()) + (store.path().empty() ? 100 : 0);
                }
                _exit(status);
            }
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]);  // opens the gate for every child at once
        int errorLines = 0;
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_LT(WEXITSTATUS(status), 100) << "a process kept its prefs in memory only";
            errorLines += WEXITSTATUS(status) % 100;
        }
        EXPECT_EQ(errorLines, c.errorLines);
        EXPECT_EQ(std::filesystem::exists(dir_ / "prefs.db.bad"), !c.startingFile.empty());
        if (!c.startingFile.empty()) {
            EXPECT_EQ(test::ReadBytes(dir_ / "prefs.db.bad"), c.startingFile);
        }
        EXPECT_FALSE(std::filesystem::exists(dir_ / "prefs.db.bad-2"));
        LogCapture cap;
        PrefsStore reopened(dir_);
        for (int i = 0; i < kProcesses; ++i)
            EXPECT_EQ(reopened.GetInt("process " + std::to_string(i), -1), i) << i;
        EXPECT_THAT(cap.errors(), ::testing::IsEmpty());
    }
}

// The cause of a rare failure of the test above: with a dozen processes saving at once, a
// flush could wait longer for the others' commits than a write was allowed to wait (250 ms),
// and report a failed save. Another process holding the file for well under the lock wait
// (here 600 ms) only delays the flush.
TEST_F(PrefsStoreTest, AFlushWaitsForAnotherProcessesWrite) {
    PrefsStore store(dir_);
    store.SetInt("currentLevel", 2);
    store.Flush();
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t other = fork();
    ASSERT_NE(other, -1);
    if (other == 0) {
        RawDb raw(File());
        const bool locked = raw.Exec("BEGIN EXCLUSIVE") == SQLITE_OK;
        (void)!write(held[1], "x", 1);
        usleep(600 * 1000);
        raw.Exec("COMMIT");
        _exit(locked ? 0 : 1);
    }
    close(held[1]);
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1);  // the other process holds the file now
    close(held[0]);
    LogCapture cap;
    store.SetInt("currentLevel", 3);
    store.Flush();
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process held no lock";
    EXPECT_THAT(cap.errors(), ::testing::IsEmpty());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(RawDb(File()).Rows("SELECT value FROM prefs WHERE key = 'currentLevel'"),
              (std::vector<std::vector<std::string>>{{"3"}}));
}

TEST_F(PrefsStoreTest, MissingFoldersAreCreated) {
    const std::filesystem::path nested = dir_ / "a" / "b" / "data";
    {
        PrefsStore store(nested);
        EXPECT_EQ(store.path(), nested / "prefs.db");
        store.SetInt("currentLevel", 2);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(nested / "prefs.db"));
    EXPECT_EQ(PrefsStore(nested).GetInt("currentLevel", 1), 2);
}

TEST_F(PrefsStoreTest, CurrentIsInMemoryUntilAStoreIsInstalled) {
    PrefsStore::Install(nullptr);  // start from a known state whatever ran before
    PrefsStore::Current().SetInt("currentLevel", 4);
    EXPECT_TRUE(PrefsStore::Current().path().empty());
    EXPECT_EQ(PrefsStore::Current().GetInt("currentLevel", 1), 4);

    PrefsStore::Install(std::make_unique<PrefsStore>(dir_));
    EXPECT_EQ(PrefsStore::Current().path(), File());
    EXPECT_FALSE(PrefsStore::Current().HasKey("currentLevel"));
    PrefsStore::Current().SetInt("currentCoins", 15);

    PrefsStore::Install(nullptr);  // the replaced store flushes on its way out
    EXPECT_TRUE(PrefsStore::Current().path().empty());
    EXPECT_FALSE(PrefsStore::Current().HasKey("currentCoins"));
    EXPECT_EQ(PrefsStore(dir_).GetInt("currentCoins", 0), 15);
}

}  // namespace
}  // namespace skewer
