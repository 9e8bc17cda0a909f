/*
 * An open descriptor is the writer's whole state: Open gets it from mkstemp, a move hands it to
 * the new object, and Commit or Discard gives it up by setting fd_ to -1. While fd_ is 0 or more,
 * the object owns both the descriptor and the temporary file's name.
 */
#include "app/whole_file_writer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace skewer::app {

std::optional<WholeFileWriter> WholeFileWriter::Open(const std::filesystem::path& target,
                                                     std::string& error) {
    std::error_code ec;
    // The error_code form does not throw, and a target that does not exist yet gives false and
    // goes on. Without this check a folder would only be noticed when the rename in Commit fails.
    if (std::filesystem::is_directory(target, ec)) {
        error = fmt::format("Cannot write {}: it is a folder", target.string());
        return std::nullopt;
    }
    std::string pattern = target.string() + ".partial-XXXXXX";
    // mkstemp replaces the six X in place, so from here on pattern holds the real name. The suffix
    // follows the full target path, which keeps both files in one folder and the later rename
    // within it.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = fmt::format("Cannot write {}: {}", target.string(), std::strerror(errno));
        return std::nullopt;
    }
    return WholeFileWriter(target, pattern, fd);
}

// The source is left with -1, so its destructor neither closes the descriptor nor removes the file
// the new object now owns.
WholeFileWriter::WholeFileWriter(WholeFileWriter&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)) {}

WholeFileWriter::~WholeFileWriter() {
    Discard();
}

// Does nothing after a move or once Commit has taken the descriptor.
void WholeFileWriter::Discard() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    std::remove(temporary_.c_str());
}

std::string WholeFileWriter::Commit(std::string_view bytes) {
    if (fd_ < 0) return fmt::format("Cannot write {}: written already", target_.string());
    auto failed = [this](const char* what) {
        // The message is built before Discard, whose close and remove could overwrite errno.
        const std::string why =
            fmt::format("Cannot write {}: {} ({})", target_.string(), what, std::strerror(errno));
        Discard();
        return why;
    };
    while (!bytes.empty()) {
        // write may take only part of the bytes, so the loop drops what was taken and goes on with
        // the rest; a call interrupted by a signal is simply repeated.
        const ssize_t n = write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failed("writing failed");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    // mkstemp makes the file for its owner only; the target gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    // Syncing before the rename keeps the target's name from pointing at content that has not
    // reached the disk.
    if (fchmod(fd_, 0666 & ~mask) != 0 || fsync(fd_) != 0) return failed("saving it failed");
    // fd_ becomes -1 before the result is known, so the destructor cannot close it again. Discard
    // then does nothing, which is why the failures from here on remove the temporary file
    // themselves.
    if (close(std::exchange(fd_, -1)) != 0) {
        std::remove(temporary_.c_str());
        return fmt::format("Cannot write {}: saving it failed ({})", target_.string(),
                           std::strerror(errno));
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const std::string why =
            fmt::format("Cannot write {}: {}", target_.string(), std::strerror(errno));
        std::remove(temporary_.c_str());
        return why;
    }
    return {};
}

}  // namespace skewer::app
