#include "platform/files/temp_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/files/errno_text.h"

namespace skewer {
namespace {

namespace fs = std::filesystem;

// Seconds a folder of ours must have been left untouched, unlocked, before it counts as left
// by a killed process: a new one is locked at once, but not in the same instant as it is made.
constexpr time_t kStaleSeconds = 2;

// A live TempFolder holds a read lock on its folder of the kind that belongs to the open file
// (an "open file description" lock): it lasts while the TempFolder's descriptor is open, other
// descriptors of the same process opening and closing the folder leave it alone, and it does
// not stand in the way of the whole-file locks (flock) that users of the folder take on it.
// Returns whether the lock was taken.
bool HoldFolder(int fd) {
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
#else
    (void)fd;
    return false;
#endif
}

// Tells whether no live TempFolder holds the folder open as `fd` (see HoldFolder).
bool Unheld(int fd) {
#ifdef F_OFD_GETLK
    struct flock lock {};
    lock.l_type = F_WRLCK;  // the test: a write lock would clash with any holder's read lock
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
#else
    (void)fd;
    return false;  // no such locks: nothing is ever taken for stale
#endif
}

// Removes the folders `<prefix>-XXXXXX` in `base` that processes killed before they could
// remove them left: ours, not links, held by no live TempFolder, untouched for a while.
void RemoveStaleFolders(const fs::path& base, std::string_view prefix) {
    const std::string start = std::string(prefix) + "-";
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(start) || name.size() != start.size() + 6) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid() || st.st_mtime > ::time(nullptr) - kStaleSeconds)
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (Unheld(fd)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
        ::close(fd);
    }
}

}  // namespace

TempFolder::TempFolder(std::string_view prefix) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error_ = "no temporary folder: " + ec.message();
        return;
    }
    RemoveStaleFolders(base, prefix);
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = "cannot make a folder in " + base.string() + ": " + ErrnoText(errno);
        return;
    }
    path_ = pattern;
    // Held while the folder lives: a live folder is never taken for a stale one.
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ >= 0) (void)HoldFolder(lock_);
}

TempFolder::~TempFolder() {
    Remove();
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})),
      error_(std::move(other.error_)),
      lock_(std::exchange(other.lock_, -1)) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
        error_ = std::move(other.error_);
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

void TempFolder::Remove() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
    path_.clear();
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

}  // namespace skewer
