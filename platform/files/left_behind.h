#pragma once
// What a killed process leaves behind: the temporary files and folders of the file helpers
// (<target>.partial-XXXXXX beside a whole file being written, <prefix>-XXXXXX in the temporary
// folder), named by mkstemp and mkdtemp, that a SIGKILL gives their maker no time to remove.
// A maker holds its file or folder while it lives (HoldAsLive), with a lock that belongs to its
// open descriptor and stands in no one's way (not even a flock on the same folder); the next
// maker of the same name removes every one that is ours, held by no one and untouched for two
// seconds (a new one is held at once, but not in the very instant it is made).
//
// Use:
//   RemoveLeftBehind(folder, "run.skr.partial-");   // before making one more
//   const int fd = mkstemp(pattern);
//   HoldAsLive(fd);

#include <filesystem>
#include <string_view>

namespace skewer {

/// Marks the file or folder open as `fd` as held while `fd` stays open; false when this system
/// has no such locks (then nothing is ever taken for left behind).
bool HoldAsLive(int fd);

/// Removes the files and folders of `folder` named `prefix` and six more characters that are
/// ours, not links, held by no one and untouched for two seconds.
void RemoveLeftBehind(const std::filesystem::path& folder, std::string_view prefix);

}  // namespace skewer
