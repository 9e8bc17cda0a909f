/*
 * Makes a uniquely named folder in the temporary folder and owns it until destruction. The
 * constructor first clears away abandoned folders of the same prefix, then creates its own and
 * asks for a hold on it; a failure leaves path_ empty and its reason in error_. Moves hand over
 * path and descriptor together.
 */
#include "platform/files/temp_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/errno_text.h"
#include "platform/files/left_behind.h"

namespace skewer {

TempFolder::TempFolder(std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error_ = "no temporary folder: " + ec.message();
        return;
    }
    RemoveLeftBehind(base, std::string(prefix) + "-");
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters inside pattern itself, so pattern holds the real name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = "cannot make a folder in " + base.string() + ": " + ErrnoText(errno);
        return;
    }
    path_ = pattern;
    // Held while the folder lives: a live folder is never taken for one left behind.
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ >= 0) (void)HoldAsLive(lock_);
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
        // The folder owned so far goes first, else its path and descriptor would be lost.
        Remove();
        path_ = std::exchange(other.path_, {});
        error_ = std::move(other.error_);
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

void TempFolder::Remove() {
    std::error_code ignored;
    // path_ is empty after a failed constructor or a move: nothing to delete then.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    path_.clear();
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

}  // namespace skewer
