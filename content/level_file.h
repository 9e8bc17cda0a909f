#pragma once
// Level files: the JSON files in assets/levels/ that describe the game's levels, one file per
// level, played in file-name order. This is their loader and validator; the format itself is
// documented for level designers in docs/levels.md.
//
// Use:
//   LevelFolderResult content = LoadLevelFolder(levels);   // the host names the folder
//   for (const LevelFault& f : content.faults) Log::Error(FormatFault(f));
//   BuildLevels(content.levels);  // only the valid levels, in play order
//
// Every field of a file is checked (types, finite numbers, ranges, required keys, unknown
// keys at any depth, NPCs standing on a platform), and every fault found is reported with the
// file, the field's path and the reason. A level with any fault is not returned. None of these
// functions throws: bad input of any kind becomes faults.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "content/level_desc.h"

namespace skewer::content {

/// The format version this game reads: the value of a level file's "format" key.
inline constexpr int kLevelFormatVersion = 1;

/// Exit status of CheckLevels when every level is valid, and when any fault was found.
inline constexpr int kCheckLevelsOk = 0;
inline constexpr int kCheckLevelsFailed = 3;

/// One fault of a level file, or of the content folder.
struct LevelFault {
    std::string file;    ///< file name, e.g. "03-big-ones.json"; the folder for folder faults
    std::string field;   ///< path of the field, e.g. "npcs[3].position"; empty: the whole file
    std::string reason;  ///< what is wrong, e.g. "not on any platform (...)"
};

/// What one level file gives: the level when it is valid, and every fault found.
struct LevelFileResult {
    std::optional<LevelDesc> level;  ///< set only when there is no fault
    std::vector<LevelFault> faults;
};

/// What a content folder gives: its valid levels, and the faults of all its files.
struct LevelFolderResult {
    std::vector<LevelDesc> levels;  ///< valid levels, in file-name order
    std::vector<LevelFault> faults;
};

/// Parses and checks the text of one level file; `fileName` names it in the level and faults.
[[nodiscard]] LevelFileResult ParseLevel(std::string_view text, std::string_view fileName);
/// Reads, parses and checks one level file (faults name the file by its file name).
[[nodiscard]] LevelFileResult LoadLevelFile(const std::filesystem::path& file);
/// Loads every `*.json` file of `folder` in file-name order (names starting with '.' are
/// skipped). A missing or unreadable folder, or one without level files, is a fault.
[[nodiscard]] LevelFolderResult LoadLevelFolder(const std::filesystem::path& folder);

/// True for the name of a level file of a content folder: it ends in ".json" and does not start
/// with "." (editor backups).
[[nodiscard]] bool IsLevelFileName(std::string_view name);

/// Formats a fault as one line: "file: field: reason" ("file: reason" without a field).
[[nodiscard]] std::string FormatFault(const LevelFault& fault);

/// Checks every level file of `folder` and writes every fault to `out`, one line each, then
/// every warning about the valid levels (content/level_warnings.h), then a summary line;
/// returns kCheckLevelsOk when all are valid (and, with `strict`, none has a warning), else
/// kCheckLevelsFailed. The work of `skewer --check-levels [--strict]`.
[[nodiscard]] int CheckLevels(const std::filesystem::path& folder, std::ostream& out,
                              bool strict = false);

}  // namespace skewer::content
