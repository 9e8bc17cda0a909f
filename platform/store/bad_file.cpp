#include "platform/store/bad_file.h"

#include <fmt/format.h>
#include <array>
#include <string_view>
#include <system_error>

namespace skewer {
namespace {

namespace fs = std::filesystem;

// Files SQLite keeps next to a database, named by appending these to its name.
constexpr std::array<std::string_view, 3> kCompanions = {"-journal", "-wal", "-shm"};
// Gives up after this many kept copies rather than looping forever.
constexpr int kMaxCopies = 1000;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

// Counts dangling symlinks as present: renaming onto them would replace them.
bool Present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool FreeName(const fs::path& candidate) {
    if (Present(candidate)) return false;
    for (std::string_view companion : kCompanions) {
        if (Present(WithSuffix(candidate, companion))) return false;
    }
    return true;
}

}  // namespace

MovedAside MoveBadFileAside(const fs::path& file) {
    MovedAside out;
    fs::path target;
    for (int n = 1; n <= kMaxCopies && target.empty(); ++n) {
        fs::path candidate = WithSuffix(file, n == 1 ? ".bad" : fmt::format(".bad-{}", n));
        if (FreeName(candidate)) target = candidate;
    }
    if (target.empty()) {
        out.reason = fmt::format("no free name up to {}.bad-{}", file.string(), kMaxCopies);
        return out;
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        out.reason = fmt::format("cannot rename it to {}: {}", target.string(), ec.message());
        return out;
    }
    out.to = target;
    for (std::string_view companion : kCompanions) {
        fs::path from = WithSuffix(file, companion);
        if (!Present(from)) continue;
        fs::rename(from, WithSuffix(target, companion), ec);
        if (ec) {
            out.reason = fmt::format("cannot move {}: {}", from.string(), ec.message());
            return out;
        }
    }
    out.ok = true;
    return out;
}

}  // namespace skewer
