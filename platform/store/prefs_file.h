#pragma once
// The SQLite file behind PrefsStore: opens and checks prefs.db, reads its rows, writes changes.
//
// Use:
//   OpenedPrefsFile opened = PrefsFile::Open(folder / "prefs.db");
//   if (!opened.file) Log::Error(opened.reason);   // and opened.fault says which kind
//   std::optional<PrefsWriteFailure> failure = opened.file->Write(false, changedValues);
//
// The file holds one table `prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)`; a file without
// it gets it, inside a write transaction, so processes opening one file at once all succeed.
// Every commit is durable on return (rollback journal, synchronous=EXTRA). A write waits up to
// kPrefsLockWaitMs for other processes' transactions on the file before it fails as locked.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skewer {

/// Keys and their 32-bit values, looked up by string_view.
using PrefsValues = std::map<std::string, int, std::less<>>;

/// Why a prefs file could not be used.
enum class PrefsFileFault {
    Bad,          ///< broken, not a prefs file, or unreadable: move it aside and start afresh
    Unavailable,  ///< the file or folder cannot be used now (locked, read-only, I/O): leave it be
};

/// Milliseconds a write waits for the other processes sharing the file to finish theirs. A
/// commit of theirs takes a few milliseconds of disk syncs; a dozen processes saving at once
/// queue for a good part of a second, so the wait is well above that: only a lock held far
/// longer (an outside program's open transaction) fails a write.
inline constexpr int kPrefsLockWaitMs = 2000;

/// Why PrefsFile::Write wrote nothing.
struct PrefsWriteFailure {
    std::string reason;
    bool locked = false;  ///< another connection held the file past kPrefsLockWaitMs
};

struct OpenedPrefsFile;

class PrefsFile {
  public:
    /// Opens or creates `file`, checks its table and reads every row. Never throws.
    [[nodiscard]] static OpenedPrefsFile Open(const std::filesystem::path& file);

    ~PrefsFile();
    PrefsFile(PrefsFile&& other) noexcept;
    PrefsFile& operator=(PrefsFile&& other) noexcept;

    /// Writes `values` in one durable transaction, first removing every row when `clearFirst`.
    /// Returns why when nothing was written, or nothing on success.
    [[nodiscard]] std::optional<PrefsWriteFailure> Write(bool clearFirst,
                                                         const PrefsValues& values);

  private:
    struct Db;
    explicit PrefsFile(std::unique_ptr<Db> db);

    std::unique_ptr<Db> db_;
};

/// What PrefsFile::Open found.
struct OpenedPrefsFile {
    std::optional<PrefsFile> file;         ///< set when the file can be used
    PrefsValues values;                    ///< rows that hold a 32-bit integer
    std::vector<std::string> ignoredKeys;  ///< rows left out: key not text or value not int32
    PrefsFileFault fault = PrefsFileFault::Unavailable;  ///< when `file` is empty
    std::string reason;                                  ///< when `file` is empty
};

}  // namespace skewer
