#include "platform/files/left_behind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <system_error>

namespace skewer {
namespace {

namespace fs = std::filesystem;

constexpr time_t kUntouchedSeconds = 2;
constexpr size_t kRandomCharacters = 6;  // of mkstemp and mkdtemp

// Tells whether no one holds what `fd` is open on (see HoldAsLive): a write lock would clash
// with any holder's read lock.
bool Unheld(int fd) {
#ifdef F_OFD_GETLK
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
#else
    (void)fd;
    return false;
#endif
}

}  // namespace

bool HoldAsLive(int fd) {
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_RDLCK;  // a folder, opened to read, takes a read lock
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
#else
    (void)fd;
    return false;
#endif
}

void RemoveLeftBehind(const fs::path& folder, std::string_view prefix) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || name.size() != prefix.size() + kRandomCharacters) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 ||
            !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) || st.st_uid != ::geteuid() ||
            st.st_mtime > ::time(nullptr) - kUntouchedSeconds)
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (Unheld(fd)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
        ::close(fd);
    }
}

}  // namespace skewer
