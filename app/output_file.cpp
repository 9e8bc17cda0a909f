#include "app/output_file.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "app/log_file.h"
#include "platform/services/desktop/desktop_analytics.h"
#include "platform/store/prefs_store.h"

namespace skewer::app {
namespace {

namespace fs = std::filesystem;

// The files of a data folder: the store with SQLite's companions and the copies of bad
// stores kept aside (all named after it), the events and the log.
bool IsDataFileName(const std::string& name) {
    return name.starts_with(PrefsStore::kFileName) || name == DesktopAnalytics::kFileName ||
           name == LogFile::kFileName;
}

// Says what kind of thing `mode` is, for a refusal.
std::string_view KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// True when `a` and `b` both exist and are the same file.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string RefuseOutputFile(const fs::path& target, const fs::path& dataFolder) {
    auto refuse = [&target](std::string_view why) {
        return fmt::format("Cannot write {}: {}", target.string(), why);
    };
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return refuse(std::error_code(errno, std::generic_category()).message());
    if (exists && !S_ISREG(st.st_mode))
        return refuse(fmt::format("it is {}; only a regular file is replaced", KindOf(st.st_mode)));
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string ofDataFolder =
        fmt::format("it is a file of the data folder {}", dataFolder.string());
    if (IsDataFileName(target.filename().string()) && SameFile(folder, dataFolder))
        return refuse(ofDataFolder);
    for (const std::string_view own :
         {PrefsStore::kFileName, DesktopAnalytics::kFileName, LogFile::kFileName}) {
        if (exists && SameFile(target, dataFolder / own)) return refuse(ofDataFolder);
    }
    return {};
}

}  // namespace skewer::app
