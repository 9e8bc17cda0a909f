#include "platform/files/line_file.h"

#include "platform/files/folder_sync.h"
#include "platform/files/storage_sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace skewer {
namespace {

constexpr mode_t kFileMode = 0644;

// Says why a file below `path`'s folder cannot be made when opening it gave ENOENT: a folder
// that does not exist because its parent may not be written to (the data folder could not be
// made) is "Permission denied", as it would be for the folder itself.
int MissingFolderError(const std::filesystem::path& path) {
    std::error_code ec;
    for (std::filesystem::path folder = path.parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (std::filesystem::exists(folder, ec)) {
            if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
            break;
        }
        if (folder == folder.parent_path()) break;
    }
    return ENOENT;
}

// Tells whether the open file's last byte is something other than a newline.
bool EndsMidLine(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
}

}  // namespace

LineFile::~LineFile() {
    if (fd_ >= 0) ::close(fd_);
}

LineFile::LineFile(LineFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      startWithNewline_(other.startWithNewline_),
      buffer_(std::move(other.buffer_)) {}

LineFile& LineFile::operator=(LineFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        startWithNewline_ = other.startWithNewline_;
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

int LineFile::Open(const std::filesystem::path& path) {
    if (fd_ >= 0) ::close(fd_);
    constexpr int kFlags = O_RDWR | O_APPEND | O_CLOEXEC;  // read: the last byte
    fd_ = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, kFileMode);
    const bool created = fd_ >= 0;
    if (!created && errno == EEXIST) fd_ = ::open(path.c_str(), kFlags);
    if (fd_ < 0) return errno == ENOENT ? MissingFolderError(path) : errno;
    startWithNewline_ = !created && EndsMidLine(fd_);
    if (created) {
        const int error = ::fsync(fd_) == 0 ? SyncFolderOf(path) : errno;
        if (error != 0) {
            ::close(fd_);
            fd_ = -1;
            return error;
        }
    }
    return 0;
}

bool LineFile::isRegularFile() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

int LineFile::WriteBuffer() {
    ssize_t written;
    do {
        written = ::write(fd_, buffer_.data(), buffer_.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) return errno;
    // The kernel cuts a write to a regular file short only when the disk or a size limit is
    // reached; the rest is not tried again, so no line is ever written in two pieces.
    if (static_cast<size_t>(written) != buffer_.size()) {
        startWithNewline_ = written > 0;
        return ENOSPC;
    }
    startWithNewline_ = false;
    return 0;
}

int LineFile::Sync(bool sync) {
    if (!sync) return 0;
    if (::fdatasync(fd_) != 0) return errno;
    SyncStorage();
    return 0;
}

int LineFile::Append(std::string_view line, bool sync) {
    if (fd_ < 0) return EBADF;
    buffer_.clear();
    if (startWithNewline_) buffer_ += '\n';
    buffer_ += line;
    buffer_ += '\n';
    if (const int error = WriteBuffer(); error != 0) return error;
    return Sync(sync);
}

int LineFile::AppendWhole(std::string_view line, bool sync) {
    constexpr off_t kPage = 4096;  // bytes; a divisor of every page size the kernel uses
    if (fd_ < 0) return EBADF;
    if (line.size() > kMaxWholeLine) return EMSGSIZE;
    // Taken in turns with every other process appending to this file: the end of the file
    // does not move between the look at it and the write.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) return errno;
    }
    struct stat st {};
    int error = ::fstat(fd_, &st) == 0 ? 0 : errno;
    if (error == 0) {
        buffer_.clear();
        if (EndsMidLine(fd_)) buffer_ += '\n';  // someone else's fragment stays on its own
        buffer_ += line;
        const off_t end = st.st_size + static_cast<off_t>(buffer_.size()) + 1;
        const off_t left = (kPage - end % kPage) % kPage;  // bytes left in the page after it
        // The next line must fit in what is left, else this one fills the page. A line that
        // does not fit in this page at all (a file written by others) is written as it is.
        const bool fits = st.st_size / kPage == (end - 1) / kPage;
        if (fits && left < static_cast<off_t>(kMaxWholeLine + 1))
            buffer_.append(static_cast<size_t>(left), ' ');
        buffer_ += '\n';
        error = WriteBuffer();
    }
    ::flock(fd_, LOCK_UN);
    return error != 0 ? error : Sync(sync);
}

}  // namespace skewer
