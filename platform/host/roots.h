#pragma once
// Roots: the folders a host names for a run of the game, so that nothing below the host guesses
// where it lives. The desktop finds them beside its executable and under the user's XDG folders
// (desktop/desktop_roots.h); a browser's page packs the levels and fonts into its data file and
// keeps the data folder in the browser's storage.

#include <filesystem>

namespace skewer {

struct Roots {
    std::filesystem::path levels;  ///< the shipped level files (*.json)
    std::filesystem::path fonts;   ///< holds DejaVuSans.ttf and DejaVuSans-Bold.ttf
    std::filesystem::path data;    ///< progress, analytics events and the log, by default
};

}  // namespace skewer
