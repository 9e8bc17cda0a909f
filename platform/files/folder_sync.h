#pragma once
// Syncs a folder's entries to disk, for the file helpers of this folder: a name just made in a
// folder lasts through a power cut only once the folder itself is synced.

#include <filesystem>

namespace skewer {

/// Syncs the folder that holds `path` (the working folder for a bare name); returns 0 or the
/// errno value.
[[nodiscard]] int SyncFolderOf(const std::filesystem::path& path);

}  // namespace skewer
