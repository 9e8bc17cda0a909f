// Level files on disk: reading one file, loading a content folder in file-name order, and the
// level check of the command line.
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "content/count_text.h"
#include "content/level_file.h"
#include "content/level_warnings.h"
#include "platform/core/printable.h"

namespace skewer::content {
namespace fs = std::filesystem;
namespace {

// Reads at most this many bytes; ParseLevel refuses anything larger, so one byte more is
// enough to tell.
constexpr size_t kReadLimit = (size_t{1} << 20) + 1;

// The result carries exactly one fault and leaves `level` unset, which keeps the rule that a level
// is set only when there is no fault.
LevelFileResult Failed(std::string file, std::string reason) {
    LevelFileResult r;
    r.faults.push_back({std::move(file), "", std::move(reason)});
    return r;
}

// Returns why `path` could not be looked at when that is not its absence (a loop of symbolic
// links, a folder above it that may not be entered), from the error of fs::status; "" when
// it is simply not there or was seen.
std::string LookError(const std::error_code& ec) {
    // A path such as "a.txt/01.json", where a parent is a plain file, gives not_a_directory. It
    // counts as absence, so the caller goes on to its own "no such" message.
    if (!ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return {};
    return ec.message();
}

LevelFileResult Load(const fs::path& file) {
    const std::string name = file.filename().string();
    std::error_code ec;
    // fs::status follows symbolic links, so a link to a regular file loads like the file itself,
    // and a dangling link shows up as not existing.
    const fs::file_status status = fs::status(file, ec);
    if (std::string why = LookError(ec); !why.empty())
        return Failed(name, fmt::format("cannot be opened ({})", why));
    if (!fs::exists(status)) {
        // A link whose target is gone (a moved or renamed file) says where it points.
        if (fs::is_symlink(fs::symlink_status(file, ec))) {
            const fs::path target = fs::read_symlink(file, ec);
            // `ec` now holds the outcome of read_symlink; the target is named only if it could be
            // read.
            return Failed(name, ec ? "a symbolic link to a file that does not exist"
                                   : fmt::format("a symbolic link to {}, which does not exist",
                                                 target.string()));
        }
        return Failed(name, "no such file");
    }
    if (fs::is_directory(status)) return Failed(name, "is a folder, not a level file");
    if (!fs::is_regular_file(status)) return Failed(name, "not a regular file");
    // A successful call need not reset errno, so an old value left in it could be reported as the
    // reason for a failed open.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Failed(name, fmt::format("cannot be opened ({})",
                                        errno ? std::strerror(errno) : "unknown reason"));
    }
    std::string text;
    char buffer[16384];
    // The last, short read sets failbit but still delivers bytes, so the loop goes by gcount() and
    // not by the stream's state. The size is tested between blocks: 64 full blocks make 1,048,576
    // bytes, one below the limit, so a 65th is still read.
    while (text.size() < kReadLimit && in.read(buffer, sizeof buffer).gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end of the file sets eofbit and failbit, so only badbit, a real read error,
    // counts here.
    if (in.bad()) return Failed(name, "reading the file failed");
    return ParseLevel(text, name);
}

// Faults of the folder itself return early without levels, while faults of single files are
// collected and loading goes on.
LevelFolderResult LoadFolder(const fs::path& folder) {
    LevelFolderResult out;
    const std::string where = folder.string();
    auto fault = [&](std::string reason) { out.faults.push_back({where, "", std::move(reason)}); };
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (std::string why = LookError(ec); !why.empty()) {
        fault(fmt::format("cannot be read ({})", why));
        return out;
    }
    if (!fs::exists(status)) {
        fault("no such folder");
        return out;
    }
    if (!fs::is_directory(status)) {
        fault("not a folder");
        return out;
    }
    std::vector<fs::path> files;
    fs::directory_iterator it(folder, ec);
    // increment(ec) reports an error through `ec` instead of throwing. A listing that breaks off
    // halfway becomes a fault below, so a partial set of levels is not loaded.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Only the name is tested here; a subfolder called "x.json" is kept and becomes a fault
        // when it is loaded.
        if (!IsLevelFileName(it->path().filename().string())) continue;
        files.push_back(it->path());
    }
    if (ec) {
        fault(fmt::format("cannot be read ({})", ec.message()));
        return out;
    }
    if (files.empty()) {
        fault("holds no level files (*.json)");
        return out;
    }
    // Directory iteration has no defined order, so this sort sets the play order. Names compare as
    // text: "10-a.json" comes before "2-b.json", but after "02-b.json".
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    for (const fs::path& file : files) {
        LevelFileResult r = LoadLevelFile(file);
        for (LevelFault& f : r.faults) out.faults.push_back(std::move(f));
        // A faulty file leaves no gap, so an index in `levels` need not match the file's place in
        // the folder.
        if (r.level) out.levels.push_back(std::move(*r.level));
    }
    return out;
}

}  // namespace

// The match is case-sensitive: "01.json" passes, "01.JSON" does not.
bool IsLevelFileName(std::string_view name) {
    return !name.starts_with('.') && name.ends_with(".json") && name.size() > 5;
}

LevelFileResult LoadLevelFile(const fs::path& file) {
    try {
        return Load(file);
    } catch (const std::exception& e) {
        return Failed(file.filename().string(), std::string("could not be read: ") + e.what());
    }
}

LevelFolderResult LoadLevelFolder(const fs::path& folder) {
    try {
        return LoadFolder(folder);
    } catch (const std::exception& e) {
        // Levels gathered before the exception are lost with LoadFolder's local result, so the
        // caller gets this single fault and no levels.
        LevelFolderResult failed;
        failed.faults.push_back(
            {folder.string(), "", std::string("could not be read: ") + e.what()});
        return failed;
    }
}

int CheckLevels(const fs::path& folder, std::ostream& out, bool strict) {
    const LevelFolderResult result = LoadLevelFolder(folder);
    for (const LevelFault& f : result.faults) out << FormatFault(f) << '\n';
    size_t warnings = 0;
    for (const LevelDesc& level : result.levels)
        for (const LevelWarning& w : FindLevelWarnings(level)) {
            out << FormatWarning(level.file, w) << '\n';
            ++warnings;
        }
    std::string warned;
    if (warnings > 0)
        warned = fmt::format("; {}{}", Count(warnings, {"warning", "warnings"}),
                             strict ? " (faults with --strict)" : "");
    // Two warnings and no faults give kCheckLevelsOk normally but kCheckLevelsFailed with
    // `strict`; the summary says "all valid" either way, since it depends on faults alone.
    const bool ok = result.faults.empty() && (!strict || warnings == 0);
    if (result.faults.empty()) {
        out << fmt::format("{}: {}, all valid{}\n", Printable(folder.string()),
                           Count(result.levels.size(), {"level", "levels"}), warned);
    } else {
        out << fmt::format("{}: {}; {} can be played{}\n", Printable(folder.string()),
                           Count(result.faults.size(), {"fault", "faults"}),
                           Count(result.levels.size(), {"valid level", "valid levels"}), warned);
    }
    out.flush();
    return ok ? kCheckLevelsOk : kCheckLevelsFailed;
}

}  // namespace skewer::content
