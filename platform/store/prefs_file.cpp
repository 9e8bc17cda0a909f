#include "platform/store/prefs_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace skewer {
namespace {

namespace fs = std::filesystem;

// How long opening waits: at start-up many processes may be opening or creating the file.
constexpr int kOpenBusyTimeoutMs = 10000;

// Safe when another process creates the table at the same moment (both run in a write
// transaction, and the second finds the table made).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// One failed SQLite call: its result code and a readable reason. `notOurs` marks a file that
// SQLite reads well but that holds something other than our table.
struct Failure {
    int code = SQLITE_ERROR;
    std::string reason;
    bool notOurs = false;
};

std::string Reason(sqlite3* db, int code) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    // The OS error only belongs to failures of the OS layer; elsewhere it may be stale.
    bool osFailure = (code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR;
    int sysErr = db && osFailure ? sqlite3_system_errno(db) : 0;
    if (sysErr != 0) reason += fmt::format(" ({})", std::strerror(sysErr));
    return reason;
}

Failure Fail(sqlite3* db, int code) {
    return {code, Reason(db, code)};
}

std::optional<Failure> Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc);
    return std::nullopt;
}

std::optional<Failure> Prepare(sqlite3* db, const char* sql, StmtPtr& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return Fail(db, rc);
    return std::nullopt;
}

std::string_view ColumnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
                : std::string_view();
}

// Only a file that is not a database, is damaged, holds a different `prefs`, or may not be read
// at all is bad. Every other failure (locks, I/O, a read-only file or folder, a full disk, SQL
// errors of the moment) leaves the file alone: it may be another process's live store.
PrefsFileFault Classify(const Failure& failure) {
    if (failure.notOurs) return PrefsFileFault::Bad;
    switch (failure.code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return PrefsFileFault::Bad;
        default:
            return PrefsFileFault::Unavailable;
    }
}

// Runs SQLite's quick b-tree check: a damaged page read later would break a write.
std::optional<Failure> QuickCheck(sqlite3* db) {
    StmtPtr stmt;
    if (auto failure = Prepare(db, "PRAGMA quick_check(1)", stmt)) return failure;
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return Fail(db, rc);
    std::string_view verdict = ColumnText(stmt.get(), 0);
    if (verdict != "ok") {
        return Failure{SQLITE_CORRUPT, fmt::format("integrity check failed: {}", verdict)};
    }
    return std::nullopt;
}

// Makes sure `prefs` has exactly the expected two columns, creating it in a file without it.
std::optional<Failure> CheckTable(sqlite3* db) {
    StmtPtr stmt;
    if (auto failure = Prepare(db, "PRAGMA table_info(prefs)", stmt)) return failure;
    // Rows: cid, name, type, notnull, dflt_value, pk.
    std::string columns;
    bool keyOk = false;
    bool valueOk = false;
    int count = 0;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        ++count;
        std::string_view name = ColumnText(stmt.get(), 1);
        std::string_view type = ColumnText(stmt.get(), 2);
        bool notNull = sqlite3_column_int(stmt.get(), 3) != 0;
        int pk = sqlite3_column_int(stmt.get(), 5);
        columns += fmt::format("{}{}{}{}", columns.empty() ? "" : ", ", name,
                               type.empty() ? "" : " ", type);
        if (sqlite3_stricmp(std::string(name).c_str(), "key") == 0 &&
            sqlite3_stricmp(std::string(type).c_str(), "TEXT") == 0 && pk == 1) {
            keyOk = true;
        }
        if (sqlite3_stricmp(std::string(name).c_str(), "value") == 0 &&
            sqlite3_stricmp(std::string(type).c_str(), "INTEGER") == 0 && notNull && pk == 0) {
            valueOk = true;
        }
    }
    if (rc != SQLITE_DONE) return Fail(db, rc);
    if (count == 0) return Exec(db, kCreateTable);
    if (count != 2 || !keyOk || !valueOk) {
        return Failure{SQLITE_ERROR,
                       fmt::format("table prefs has columns ({}), expected (key TEXT PRIMARY "
                                   "KEY, value INTEGER NOT NULL)",
                                   columns),
                       true};
    }
    return std::nullopt;
}

// Reads every row; values that are not 32-bit integers and keys that are not text are left out.
std::optional<Failure> ReadRows(sqlite3* db, OpenedPrefsFile& out) {
    StmtPtr stmt;
    if (auto failure = Prepare(db, kSelectAll, stmt)) return failure;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        // Types first: reading a column as text or integer may convert it in place.
        const bool textKey = sqlite3_column_type(stmt.get(), 0) == SQLITE_TEXT;
        const bool intValue = sqlite3_column_type(stmt.get(), 1) == SQLITE_INTEGER;
        std::string key(ColumnText(stmt.get(), 0));
        if (!textKey) {
            out.ignoredKeys.push_back(std::move(key));
            continue;
        }
        const sqlite3_int64 value = intValue ? sqlite3_column_int64(stmt.get(), 1) : 0;
        if (!intValue || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            out.ignoredKeys.push_back(std::move(key));
            continue;
        }
        out.values[std::move(key)] = static_cast<int>(value);
    }
    if (rc != SQLITE_DONE) return Fail(db, rc);
    return std::nullopt;
}

// Says why SQLite could not open `file`. SQLite's own OS error is that of its last attempt (a
// read-only open after the read-write one failed), so a folder without write permission would
// read "No such file or directory"; the file (or, for a new file, its folder) is asked instead.
std::string OpenReason(const fs::path& file, bool existed) {
    const fs::path asked = existed ? file : file.parent_path().empty() ? "." : file.parent_path();
    const int mode = existed ? R_OK | W_OK : W_OK | X_OK;
    const int error = faccessat(AT_FDCWD, asked.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
    const std::string what = existed ? "the file" : "its folder";
    if (error == 0) return "unable to open database file";
    return fmt::format("unable to open database file ({}: {})", what,
                       std::error_code(error, std::generic_category()).message());
}

// Says why SQLite opened `file` read-only: the file (or the file system) may not be written.
std::string ReadOnlyReason(const fs::path& file) {
    if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0) return "it may only be read";
    return fmt::format("it may only be read ({})",
                       std::error_code(errno, std::generic_category()).message());
}

// True when `file` may not be read by this process while its folder may be written.
bool Unreadable(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? "." : file.parent_path();
    return faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) != 0 && errno == EACCES &&
           faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

struct PrefsFile::Db {
    DbPtr db;
    StmtPtr upsert;
    StmtPtr deleteAll;
};

PrefsFile::PrefsFile(std::unique_ptr<Db> db) : db_(std::move(db)) {}
PrefsFile::~PrefsFile() = default;
PrefsFile::PrefsFile(PrefsFile&& other) noexcept = default;
PrefsFile& PrefsFile::operator=(PrefsFile&& other) noexcept = default;

OpenedPrefsFile PrefsFile::Open(const fs::path& file) {
    OpenedPrefsFile out;
    auto fail = [&out](PrefsFileFault fault, std::string reason) {
        out.values.clear();
        out.ignoredKeys.clear();
        out.fault = fault;
        out.reason = std::move(reason);
        return std::move(out);
    };

    std::error_code ec;
    fs::file_status status = fs::symlink_status(file, ec);
    bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(fs::status(file, ec))) {
        return fail(PrefsFileFault::Bad, "it is not a regular file");
    }

    auto db = std::make_unique<Db>();
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db->db.reset(raw);
    if (rc != SQLITE_OK) {
        // A store the game may not even read is of no use to it, and no process of its user
        // can be using it: it goes aside like a broken one (renaming needs only the folder).
        if (existed && Unreadable(file))
            return fail(PrefsFileFault::Bad, OpenReason(file, existed));
        return fail(PrefsFileFault::Unavailable, OpenReason(file, existed));
    }
    sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);

    // The first statement reads the header, so a file that is not a database fails here. The
    // check, the table and the rows are seen in one write transaction, so a process creating
    // the table at the same moment is waited for.
    std::optional<Failure> failure = Exec(raw, "PRAGMA journal_mode=DELETE");
    if (!failure) failure = Exec(raw, "PRAGMA synchronous=EXTRA");
    if (!failure) failure = Exec(raw, "BEGIN IMMEDIATE");
    if (!failure) failure = QuickCheck(raw);
    if (!failure) failure = CheckTable(raw);
    if (!failure) failure = ReadRows(raw, out);
    if (!failure) failure = Exec(raw, "COMMIT");
    // SQLite opens a file it may not write read-only, without a word: every save would fail.
    if (!failure && sqlite3_db_readonly(raw, "main") == 1)
        failure = Failure{SQLITE_READONLY, ReadOnlyReason(file)};
    if (!failure) failure = Prepare(raw, kUpsert, db->upsert);
    if (!failure) failure = Prepare(raw, kDeleteAll, db->deleteAll);
    if (failure) {
        if (!sqlite3_get_autocommit(raw)) sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(Classify(*failure), std::move(failure->reason));
    }
    sqlite3_busy_timeout(raw, kPrefsLockWaitMs);

    out.file = PrefsFile(std::move(db));
    return out;
}

std::optional<PrefsWriteFailure> PrefsFile::Write(bool clearFirst, const PrefsValues& values) {
    sqlite3* db = db_->db.get();
    auto step = [db](sqlite3_stmt* stmt) -> std::optional<Failure> {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) return Fail(db, rc);
        return std::nullopt;
    };

    std::optional<Failure> failure = Exec(db, "BEGIN IMMEDIATE");
    if (!failure && clearFirst) failure = step(db_->deleteAll.get());
    for (auto it = values.begin(); !failure && it != values.end(); ++it) {
        sqlite3_stmt* upsert = db_->upsert.get();
        sqlite3_bind_text(upsert, 1, it->first.data(), static_cast<int>(it->first.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, it->second);
        failure = step(upsert);
        sqlite3_clear_bindings(upsert);
    }
    if (!failure) failure = Exec(db, "COMMIT");
    if (!failure) return std::nullopt;
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    const int code = failure->code & 0xff;
    return PrefsWriteFailure{std::move(failure->reason),
                             code == SQLITE_BUSY || code == SQLITE_LOCKED};
}

}  // namespace skewer
