/*
 * Replaces a file in one step: Open creates a temporary file beside the target, and Commit writes
 * the bytes, syncs them and renames the file over the target, so a reader opening it gets the old
 * content or the new, not a mix. An existing device or pipe is written directly instead, which an
 * empty temporary_ marks. An open fd_ means the writer is still unused; destroying it in that
 * state discards the temporary file. Errors come back as text, empty for success.
 */
#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/files/errno_text.h"
#include "platform/files/folder_sync.h"
#include "platform/files/left_behind.h"
#include "platform/files/storage_sync.h"

namespace skewer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPartial = ".partial-";  // then mkstemp's six characters

// Tells whether `target` exists as something other than a regular file or a folder.
bool IsSpecialFile(const fs::path& target) {
    struct stat st {};
    // stat follows links, so a link to a device counts as the device. A missing target makes stat
    // fail and is treated as a regular file to create.
    return ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<WholeFileWriter> WholeFileWriter::Open(const std::filesystem::path& target,
                                                     std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        error = fmt::format("Cannot write {}: it is a folder", target.string());
        return std::nullopt;
    }
    if (IsSpecialFile(target)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            error = fmt::format("Cannot write {}: {}", target.string(), ErrnoText(errno));
            return std::nullopt;
        }
        return WholeFileWriter(target, {}, fd);
    }
    // A kill leaves a temporary file each time; without this they pile up beside the target.
    RemoveLeftBehind(target.has_parent_path() ? target.parent_path() : fs::path("."),
                     target.filename().string() + std::string(kPartial));
    // The temporary file shares the target's folder because rename cannot cross file systems.
    std::string pattern = target.string() + std::string(kPartial) + "XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("Cannot write {}: {}", target.string(), ErrnoText(errno));
        return std::nullopt;
    }
    (void)HoldAsLive(fd);  // until the file is closed: it is not left behind
    return WholeFileWriter(target, pattern, fd);
}

WholeFileWriter::WholeFileWriter(WholeFileWriter&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)) {}

WholeFileWriter::~WholeFileWriter() {
    Discard();
}

void WholeFileWriter::Discard() {
    // A committed or moved-from writer has fd_ at -1, so its destructor touches no file.
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

std::string WholeFileWriter::Commit(std::string_view bytes) {
    if (fd_ < 0) return fmt::format("Cannot write {}: written already", target_.string());
    auto failed = [this](int error) {
        const std::string why =
            fmt::format("Cannot write {}: {}", target_.string(), ErrnoText(error));
        Discard();
        return why;
    };
    // write may take only part: if it takes 4 of 10 bytes, the next round sends the other 6. A
    // call interrupted by a signal is simply repeated.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) return failed(ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (temporary_.empty()) {  // a device or a pipe: nothing to sync or rename
        if (::close(std::exchange(fd_, -1)) != 0)
            return fmt::format("Cannot write {}: {}", target_.string(), ErrnoText(errno));
        return {};
    }
    // mkstemp makes the file for its owner only; the target gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 the mode becomes 0644. The sync must come before the rename, or a power
    // cut could leave the target's name on incomplete data.
    if (::fchmod(fd_, 0666 & ~mask) != 0 || ::fsync(fd_) != 0) return failed(errno);
    // fd_ becomes -1 whether or not close succeeds, so the descriptor is not closed twice. Discard
    // would now do nothing, which is why the failures below remove the temporary file themselves.
    if (::close(std::exchange(fd_, -1)) != 0) {
        const std::string why =
            fmt::format("Cannot write {}: {}", target_.string(), ErrnoText(errno));
        std::remove(temporary_.c_str());
        return why;
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const std::string why =
            fmt::format("Cannot write {}: {}", target_.string(), ErrnoText(errno));
        std::remove(temporary_.c_str());
        return why;
    }
    // The target already has its new content here; an error means that the new name may not last
    // through a power cut.
    if (const int error = SyncFolderOf(target_); error != 0)
        return fmt::format("Cannot write {}: {}", target_.string(), ErrnoText(error));
    SyncStorage();
    return {};
}

std::string WriteWholeFile(const std::filesystem::path& target, std::string_view bytes) {
    std::string error;
    std::optional<WholeFileWriter> out = WholeFileWriter::Open(target, error);
    return out ? out->Commit(bytes) : error;
}

}  // namespace skewer
