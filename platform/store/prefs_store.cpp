#include "platform/store/prefs_store.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/current_service.h"
#include "platform/core/log.h"
#include "platform/core/printable.h"
#include "platform/files/storage_sync.h"
#include "platform/store/bad_file.h"
#include "platform/store/prefs_file.h"

namespace skewer {

namespace fs = std::filesystem;

namespace {

// Logs `message` as one error line: control characters (from keys, paths or SQLite's own
// reports) are written as escapes.
void LogErrorLine(std::string_view message) {
    Log::Error(Printable(message));
}

std::string KeyList(const std::vector<std::string>& keys) {
    constexpr size_t kShown = 5;
    std::string out;
    for (size_t i = 0; i < keys.size() && i < kShown; ++i) {
        out += fmt::format("{}'{}'", i == 0 ? "" : ", ", keys[i]);
    }
    if (keys.size() > kShown) out += fmt::format(" and {} more", keys.size() - kShown);
    return out;
}

// Holds an exclusive lock on a folder while it lives, so that one process at a time decides
// whether the prefs file there is bad and replaces it; without it, a second process could move
// aside the fresh file that the first one just made and goes on writing into. Opening a good
// file takes the lock too, but only for the moment of the open.
class FolderLock {
  public:
    explicit FolderLock(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_;
};

// Which file a path names: the same pair means the same file, whatever moved around it.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// Returns which file `file` names; nothing when there is none (the file or a folder above it
// was removed). Any other failure to look leaves the answer to the next write.
std::optional<FileId> IdOf(const fs::path& file, FileId assumed = {}) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) return FileId{st.st_dev, st.st_ino};
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return assumed;
}

// When a file is opened: at start, or to save again after the open file was lost.
enum class Moment { Start, Save };

// What OpenOrReplace did: the file when one can be used, and the error line that says what
// happened (empty when a good file simply opened). `failure` is the reason alone, without the
// file's name, when no file can be used.
struct OpenAttempt {
    std::optional<OpenedPrefsFile> opened;
    std::string line;
    std::string failure;
};

// Opens `file`; a bad one is moved aside and replaced by a fresh one. Call with the folder
// locked.
OpenAttempt OpenOrReplace(const fs::path& file, Moment moment) {
    OpenAttempt out;
    OpenedPrefsFile opened = PrefsFile::Open(file);
    if (opened.file) {
        out.opened = std::move(opened);
        return out;
    }
    const std::string name = file.string();
    // How each ending reads: at start the game goes on with what it has in memory; when
    // saving, the changes wait in memory for the next try.
    const std::string_view inMemory = moment == Moment::Start
                                          ? "prefs are kept in memory only"
                                          : "the changes stay in memory and the next save "
                                            "tries again";
    if (opened.fault == PrefsFileFault::Unavailable) {
        out.failure = opened.reason;
        out.line =
            moment == Moment::Start
                ? fmt::format("Cannot use prefs file {}: {}; {}.", name, opened.reason, inMemory)
                : fmt::format("Cannot save prefs to {}: {}; {}.", name, opened.reason, inMemory);
        return out;
    }
    MovedAside moved = MoveBadFileAside(file);
    if (!moved.ok) {
        out.failure = fmt::format("it is unusable ({}) and could not be moved aside ({})",
                                  opened.reason, moved.reason);
        out.line = fmt::format(
            "Prefs file {} is unusable ({}) and could not be moved aside ({}); "
            "{}.",
            name, opened.reason, moved.reason, inMemory);
        return out;
    }
    OpenedPrefsFile fresh = PrefsFile::Open(file);
    if (!fresh.file) {
        out.failure = fmt::format("it is unusable ({}); a new file cannot be made ({})",
                                  opened.reason, fresh.reason);
        out.line = fmt::format(
            "Prefs file {} is unusable ({}); moved it to {}, but a new file "
            "cannot be made ({}); {}.",
            name, opened.reason, moved.to.string(), fresh.reason, inMemory);
        return out;
    }
    out.line = fmt::format(
        "Prefs file {} is unusable ({}); moved it to {} and {}.", name, opened.reason,
        moved.to.string(),
        moment == Moment::Start ? "started with empty prefs" : "saved the prefs in a new file");
    out.opened = std::move(fresh);
    return out;
}

}  // namespace

struct PrefsStore::Impl {
    fs::path folder;                // empty when the store lives in memory only by choice
    fs::path path;                  // the open file; empty while there is none
    std::optional<PrefsFile> file;  // the open file
    FileId fileId;                  // which file `path` named when it was opened
    PrefsValues values;             // every key the game can read
    PrefsValues pending;            // keys set since the last successful flush
    bool clearPending = false;      // the file still holds rows removed by DeleteAll
    bool rewriteAll = false;        // the file was lost: the next save writes every value
    bool failing = false;           // the last flush failed and was reported
    std::string saveError;          // why, while failing

    ~Impl() { Flush(); }

    [[nodiscard]] fs::path FilePath() const { return folder / kFileName; }
    [[nodiscard]] bool Dirty() const { return !pending.empty() || clearPending || rewriteAll; }

    // Opens the file at its path (at start, or again to save) and says what happened: at
    // start always, when saving a file set aside always and a failure once. Returns whether a
    // file is open; when not, the store is failing and saveError says why.
    bool Open(Moment moment) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            const std::string reason = fmt::format("its folder cannot be used ({})", ec.message());
            if (moment == Moment::Start) {
                LogErrorLine(
                    fmt::format("Cannot use prefs folder {}: {}; prefs are kept in "
                                "memory only.",
                                folder.string(), ec.message()));
                Failed(reason);
            } else {
                Report(reason);
            }
            return false;
        }
        const fs::path target = FilePath();
        OpenAttempt attempt;
        {
            const FolderLock lock(folder);
            attempt = OpenOrReplace(target, moment);
            if (attempt.opened) fileId = IdOf(target).value_or(FileId{});
        }
        if (!attempt.opened) {
            if (moment == Moment::Start || !failing) LogErrorLine(attempt.line);
            Failed(attempt.failure);
            return false;
        }
        if (!attempt.line.empty()) LogErrorLine(attempt.line);
        OpenedPrefsFile& opened = *attempt.opened;
        if (!opened.ignoredKeys.empty()) {
            LogErrorLine(fmt::format(
                "Prefs file {}: ignored {} row(s) that do not hold a 32-bit "
                "integer (keys {}); they read as absent until set again.",
                target.string(), opened.ignoredKeys.size(), KeyList(opened.ignoredKeys)));
        }
        path = target;
        file = std::move(opened.file);
        if (moment == Moment::Start) values = std::move(opened.values);
        return true;
    }

    // Closes the open file; the next save opens the one at the path and writes everything.
    void Drop() {
        file.reset();
        path.clear();
        rewriteAll = true;
    }

    // Tells whether the path still names the file that was opened; says what happened if not.
    bool StillTheOpenFile() {
        const std::optional<FileId> now = IdOf(path, fileId);
        if (now && *now == fileId) return true;
        LogErrorLine(
            fmt::format("Prefs file {} was {} while the game ran; the prefs are saved "
                        "again at its place.",
                        path.string(), now ? "replaced by another file" : "removed"));
        return false;
    }

    // Reports a failed save once per run of failures, so a game that flushes often does not
    // flood the log.
    void Report(const std::string& reason) {
        if (!failing)
            LogErrorLine(
                fmt::format("Cannot save prefs to {}: {}; the changes stay in memory "
                            "and the next save tries again.",
                            FilePath().string(), reason));
        Failed(reason);
    }

    // Marks the store as failing (said already) for `reason`.
    void Failed(const std::string& reason) {
        failing = true;
        saveError = fmt::format("{}: {}", FilePath().string(), reason);
    }

    void Flush() {
        if (folder.empty()) return;
        if (file && !StillTheOpenFile()) Drop();
        if (!Dirty()) return;
        if (!file && !Open(Moment::Save)) return;
        std::optional<PrefsWriteFailure> failure =
            file->Write(clearPending, rewriteAll ? values : pending);
        if (failure && !failure->locked) {
            // The file may be what went wrong (overwritten in place, its table gone): it is
            // opened again, a bad one set aside, and everything written.
            if (!failing)
                LogErrorLine(
                    fmt::format("Prefs file {} could not be written ({}); it is "
                                "opened again and every value written anew.",
                                path.string(), failure->reason));
            Drop();
            if (!Open(Moment::Save)) return;
            failure = file->Write(clearPending, values);
        }
        if (failure) {
            Report(failure->reason);
            return;
        }
        if (failing) Log::Debug(fmt::format("Saved prefs to {} again", path.string()));
        pending.clear();
        clearPending = false;
        rewriteAll = false;
        failing = false;
        saveError.clear();
        SyncStorage();  // a browser keeps the file in its database only from here on
    }
};

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PrefsStore::PrefsStore(const fs::path& folder) : impl_(std::make_unique<Impl>()) {
    impl_->folder = folder;
    impl_->Open(Moment::Start);  // a failure was said: a later save that fails too says nothing
}

PrefsStore PrefsStore::InMemory() {
    return PrefsStore(std::make_unique<Impl>());
}

PrefsStore::~PrefsStore() = default;
PrefsStore::PrefsStore(PrefsStore&& other) noexcept = default;
PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept = default;

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    auto it = impl_->values.find(key);
    if (it != impl_->values.end() && it->second == value) return;  // nothing new to write
    impl_->values.insert_or_assign(std::string(key), value);
    impl_->pending.insert_or_assign(std::string(key), value);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return impl_->values.contains(key);
}

std::vector<std::pair<std::string, int>> PrefsStore::Entries() const {
    return {impl_->values.begin(), impl_->values.end()};
}

void PrefsStore::Flush() {
    impl_->Flush();
}

void PrefsStore::DeleteAll() {
    impl_->values.clear();
    impl_->pending.clear();
    impl_->clearPending = !impl_->folder.empty();
    impl_->Flush();
}

const fs::path& PrefsStore::path() const {
    return impl_->path;
}

bool PrefsStore::unsaved() const {
    return !impl_->folder.empty() && impl_->Dirty();
}

const std::string& PrefsStore::saveError() const {
    return impl_->saveError;
}

PrefsStore& PrefsStore::Current() {
    if (PrefsStore* installed = CurrentService<PrefsStore>::Get()) return *installed;
    Install(nullptr);
    return *CurrentService<PrefsStore>::Get();
}

void PrefsStore::Install(std::unique_ptr<PrefsStore> store) {
    // Touch the log before the first install makes the slot: statics die in reverse order, so
    // the log then outlives the slot, whose store may report a failed final flush at exit.
    Log::RemoveSink(0);
    if (!store) store = std::make_unique<PrefsStore>(InMemory());
    CurrentService<PrefsStore>::Install(std::move(store));
}

}  // namespace skewer
