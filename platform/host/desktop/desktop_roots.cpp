/*
 * Finds the levels by probing the file system and the data folder from two environment variables.
 * Nothing is cached or created, so each call looks again.
 */
#include "platform/host/desktop/desktop_roots.h"

#include <cstdlib>
#include <system_error>

#ifndef SKEWER_SOURCE_DIR
#error "SKEWER_SOURCE_DIR must name the source tree (set by CMakeLists.txt)"
#endif

namespace skewer {
namespace fs = std::filesystem;

fs::path DesktopLevelFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two steps up drop the file name and its folder: /usr/bin/skewer gives
        // /usr/share/skewer/levels.
        const fs::path installed = exe.parent_path().parent_path() / "share" / "skewer" / "levels";
        // Passing `ec` makes a folder that cannot be examined count as absent instead of throwing.
        if (fs::is_directory(installed, ec)) return installed;
        fs::path dir = exe.parent_path();
        // For /src/build-test/tests/test_a this tries /src/build-test/tests, /src/build-test, then
        // /src.
        for (int up = 0; up <= 2 && !dir.empty(); ++up) {
            const fs::path candidate = dir / "assets" / "levels";
            if (fs::is_directory(candidate, ec)) return candidate;
            // The root is its own parent: going on would only probe it again.
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
    }
    return fs::path(SKEWER_SOURCE_DIR) / "assets" / "levels";
}

fs::path DesktopDataFolder(const char* xdgDataHome, const char* home) {
    // Relative XDG paths are to be ignored, as the XDG base directory rules say.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / "skewer";
    if (home && *home) return fs::path(home) / ".local" / "share" / "skewer";
    return fs::path("skewer-data");
}

Roots DesktopRoots() {
    return {.levels = DesktopLevelFolder(),
            .fonts = kDesktopFontFolder,
            .data = DesktopDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))};
}

}  // namespace skewer
