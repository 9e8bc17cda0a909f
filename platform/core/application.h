#pragma once
// Process-wide application settings, set once by the executable from its command line.

#include <filesystem>

namespace skewer::Application {

/// True in a development run (the game's "inside the editor" case); off by default.
[[nodiscard]] bool isDevelopmentRun();
void SetDevelopmentRun(bool on);

/// The folder for the store, the analytics log and the log file.
[[nodiscard]] const std::filesystem::path& dataFolder();
void SetDataFolder(std::filesystem::path folder);

/// The folder the fonts are loaded from, named by the host (platform/host/roots.h); empty
/// until then, and a font looked for in no folder is not found.
[[nodiscard]] const std::filesystem::path& fontFolder();
void SetFontFolder(std::filesystem::path folder);

}  // namespace skewer::Application
