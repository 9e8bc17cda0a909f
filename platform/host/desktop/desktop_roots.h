#pragma once
// The desktop host's roots (roots.h): where the game's levels, fonts and data folder are on a
// Linux desktop.
//
// Use (app/main.cpp; tests and benchmarks find the shipped levels the same way):
//   const Roots roots = DesktopRoots();
//
// - levels: an installed game keeps them in <prefix>/share/skewer/levels beside its bin/ folder;
//   a build runs from a folder inside the source tree (build/skewer, build-test/tests/test_*),
//   so assets/levels is looked for up to two folders above the executable, and in the source
//   tree it was built from when nothing is found there;
// - fonts: the DejaVu fonts of the Debian package fonts-dejavu-core;
// - data: skewer under $XDG_DATA_HOME, else ~/.local/share/skewer (DesktopDataFolder).

#include <filesystem>

#include "platform/host/roots.h"

namespace skewer {

/// Returns the roots of this desktop, from the executable's place and the environment.
[[nodiscard]] Roots DesktopRoots();

/// Returns the shipped levels' folder (see above).
[[nodiscard]] std::filesystem::path DesktopLevelFolder();

/// Returns the default data folder: `xdgDataHome`/skewer when it is an absolute path, else
/// `home`/.local/share/skewer, else skewer-data in the working folder. Null or empty counts as
/// unset; DesktopRoots passes $XDG_DATA_HOME and $HOME.
[[nodiscard]] std::filesystem::path DesktopDataFolder(const char* xdgDataHome, const char* home);

/// The folder of the Debian DejaVu fonts.
inline constexpr const char* kDesktopFontFolder = "/usr/share/fonts/truetype/dejavu";

}  // namespace skewer
