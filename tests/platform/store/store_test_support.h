#pragma once
// Test helpers for the prefs store: a temporary folder per test and plain SQLite access to the
// file, so tests see what another program reading prefs.db would see.

#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/temp_folder.h"

namespace skewer::test {

/// Fixture with an empty folder made for each test and removed after it.
class StoreFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(folder_.path().empty()) << folder_.error(); }

    [[nodiscard]] std::filesystem::path File() const { return dir_ / "prefs.db"; }

    TempFolder folder_{"skewer-store"};
    const std::filesystem::path& dir_ = folder_.path();
};

/// Runs `body` in a child process that, when the tests run as root, first becomes the user
/// "nobody" (root ignores file permissions); returns the child's exit status (`body`'s result;
/// 124 when it threw), or -1 when it did not exit normally.
inline int RunAsOrdinaryUser(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0)) {
            _exit(125);
        }
        try {
            _exit(body());
        } catch (...) {
            _exit(124);  // an exception must not run the rest of the tests in this copy
        }
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// Reads a whole file as bytes; empty when missing.
inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Writes `bytes` as the whole content of `p`.
inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A plain sqlite3 connection, as an outside tool would open the file.
class RawDb {
  public:
    explicit RawDb(const std::filesystem::path& file) {
        sqlite3* raw = nullptr;
        rc_ = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr);
        db_.reset(raw);
    }
    [[nodiscard]] bool ok() const { return rc_ == SQLITE_OK; }

    /// Runs SQL with no parameters; returns the SQLite result code.
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
    }

    /// Runs a query and returns each row as text columns ("<null>" for NULL).
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot prepare " << sql << ": " << sqlite3_errmsg(db_.get());
            return rows;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string>& row = rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(text ? std::string(text, sqlite3_column_bytes(stmt, c))
                                      : "<null>");
            }
        }
        sqlite3_finalize(stmt);
        return rows;
    }

  private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
    int rc_ = SQLITE_ERROR;
};

}  // namespace skewer::test
