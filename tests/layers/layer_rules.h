#pragma once
// The layer rules of the source tree, checked against the sources' #include lines:
//   - arrows point down only: app -> content -> the game folders (level_flow, combat,
//     input_camera, ui) -> helpers -> platform;
//   - platform never includes a game header;
//   - a library's files include only the headers of its own folders and of the libraries its
//     CMake target depends on, directly or through others (the table CMake writes at configure
//     time, one line per library: "name | folders | dependencies").
//
// Use:
//   std::string error;
//   std::optional<std::vector<Library>> libraries = ParseLibraries(tableText, error);
//   const std::vector<SourceFile> files = ReadSources(sourceDir, kLayeredFolders);
//   for (const std::string& fault : LayerFaults(files, *libraries)) ADD_FAILURE() << fault;
//
// Only quoted includes of the layered folders count ("platform/core/log.h", not <vector> or
// "tests/..."). A file or header in a folder no library of this build lists (another platform's
// back end) is held to the layer order but not to the library table.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skewer::layers {

/// The top folders the rules are about, from the top layer down.
inline const std::vector<std::string> kLayeredFolders = {
    "app", "content", "level_flow", "combat", "input_camera", "ui", "helpers", "platform"};

struct Library {
    std::string name;                  // its CMake target, e.g. skewer_physics
    std::vector<std::string> folders;  // e.g. platform/physics, platform/physics/bullet
    std::vector<std::string> deps;     // the targets it links (other libraries among them)
};

struct Include {
    int line = 0;      // in the including file, from 1
    std::string path;  // as written, e.g. "platform/core/log.h"
};

struct SourceFile {
    std::string path;  // from the source folder, e.g. "combat/spear.cpp"
    std::vector<Include> includes;
};

/// The quoted includes of `text` whose first folder is one of kLayeredFolders.
std::vector<Include> LayeredIncludes(std::string_view text);

/// Every .h and .cpp under `root`/`folder` for each folder, with its layered includes.
std::vector<SourceFile> ReadSources(const std::filesystem::path& root,
                                    const std::vector<std::string>& folders);

/// Reads the table CMake writes; null with `error` (line and reason) when a line is malformed.
std::optional<std::vector<Library>> ParseLibraries(std::string_view text, std::string& error);

/// One line per include that breaks a rule: "<file>:<line>: includes <header>: <rule>".
std::vector<std::string> LayerFaults(const std::vector<SourceFile>& files,
                                     const std::vector<Library>& libraries);

}  // namespace skewer::layers
