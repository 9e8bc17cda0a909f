/*
 * Opens the parent folder read-only, calls fsync on that descriptor and reports the first failure
 * as an errno value.
 */
#include "platform/files/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace skewer {

int SyncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // errno is saved before close, which may overwrite it.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace skewer
