#pragma once
// Keeps a broken file for inspection by renaming it aside, with its SQLite companion files.
//
// Use:
//   MovedAside moved = MoveBadFileAside(folder / "prefs.db");
//   if (moved.ok) Log::Error("kept as " + moved.to.string());
//
// prefs.db goes to prefs.db.bad, or prefs.db.bad-2, -3, ... when that name is taken; its
// -journal, -wal and -shm files follow under the new name, so sqlite3 opens the copy as it was.

#include <filesystem>
#include <string>

namespace skewer {

/// Result of MoveBadFileAside.
struct MovedAside {
    bool ok = false;           ///< the file and every companion were moved
    std::filesystem::path to;  ///< the new name of the file, when it was moved
    std::string reason;        ///< why not, when !ok
};

/// Renames `file` and its companions to the first free `.bad` name beside it. Never throws.
[[nodiscard]] MovedAside MoveBadFileAside(const std::filesystem::path& file);

}  // namespace skewer
