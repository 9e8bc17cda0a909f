#include "platform/store/prefs_store.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/current_service.h"
#include "platform/core/log.h"
#include "platform/files/storage_sync.h"
#include "platform/store/bad_file.h"
#include "platform/store/prefs_file.h"

namespace skewer {

namespace fs = std::filesystem;

namespace {

// Logs `message` as one error line: control characters (from keys, paths or SQLite's own
// reports) are written as escapes.
void LogErrorLine(std::string_view message) {
    std::string line;
    for (char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            line += fmt::format("\\x{:02x}", byte);
        } else {
            line += c;
        }
    }
    Log::Error(line);
}

}  // namespace

struct PrefsStore::Impl {
    fs::path path;                  // empty when the store lives in memory only
    std::optional<PrefsFile> file;  // absent in memory only
    PrefsValues values;             // every key the game can read
    PrefsValues pending;            // keys set since the last successful flush
    bool clearPending = false;      // the file still holds rows removed by DeleteAll
    bool failing = false;           // the last flush failed and was reported

    ~Impl() { Flush(); }

    void Flush() {
        if (!file || (pending.empty() && !clearPending)) return;
        std::optional<std::string> failure = file->Write(clearPending, pending);
        if (failure) {
            // Reported once per run of failures so a game that flushes often does not flood.
            if (!failing) {
                LogErrorLine(
                    fmt::format("Cannot save prefs to {}: {}; the changes stay in memory "
                                "and are retried on the next flush.",
                                path.string(), *failure));
            }
            failing = true;
            return;
        }
        pending.clear();
        clearPending = false;
        failing = false;
        SyncStorage();  // a browser keeps the file in its database only from here on
    }
};

namespace {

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

// Opens `file`; a bad one is moved aside and replaced by a fresh one. Every failure is logged
// in exactly one line; an empty result means the store must live in memory.
std::optional<OpenedPrefsFile> OpenOrReplace(const fs::path& file) {
    OpenedPrefsFile opened = PrefsFile::Open(file);
    if (opened.file) return opened;
    const std::string name = file.string();
    if (opened.fault == PrefsFileFault::Unavailable) {
        LogErrorLine(fmt::format("Cannot use prefs file {}: {}; prefs are kept in memory only.",
                                 name, opened.reason));
        return std::nullopt;
    }
    MovedAside moved = MoveBadFileAside(file);
    if (!moved.ok) {
        LogErrorLine(
            fmt::format("Prefs file {} is unusable ({}) and could not be moved aside ({}); "
                        "prefs are kept in memory only.",
                        name, opened.reason, moved.reason));
        return std::nullopt;
    }
    OpenedPrefsFile fresh = PrefsFile::Open(file);
    if (!fresh.file) {
        LogErrorLine(
            fmt::format("Prefs file {} is unusable ({}); moved it to {}, but a new file "
                        "cannot be made ({}); prefs are kept in memory only.",
                        name, opened.reason, moved.to.string(), fresh.reason));
        return std::nullopt;
    }
    LogErrorLine(
        fmt::format("Prefs file {} is unusable ({}); moved it to {} and started with empty "
                    "prefs.",
                    name, opened.reason, moved.to.string()));
    return fresh;
}

}  // namespace

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PrefsStore::PrefsStore(const fs::path& folder) : impl_(std::make_unique<Impl>()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        LogErrorLine(fmt::format("Cannot use prefs folder {}: {}; prefs are kept in memory only.",
                                 folder.string(), ec.message()));
        return;
    }
    const fs::path file = folder / kFileName;
    std::optional<OpenedPrefsFile> opened;
    {
        const FolderLock lock(folder);
        opened = OpenOrReplace(file);
    }
    if (!opened) return;
    if (!opened->ignoredKeys.empty()) {
        LogErrorLine(
            fmt::format("Prefs file {}: ignored {} row(s) that do not hold a 32-bit "
                        "integer (keys {}); they read as absent until set again.",
                        file.string(), opened->ignoredKeys.size(), KeyList(opened->ignoredKeys)));
    }
    impl_->path = file;
    impl_->file = std::move(opened->file);
    impl_->values = std::move(opened->values);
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
    impl_->clearPending = impl_->file.has_value();
    impl_->Flush();
}

const fs::path& PrefsStore::path() const {
    return impl_->path;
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
