#pragma once
// For tests that run the game executable: where it is, and a fresh folder of the test's own.
//
// Use (in a fixture's SetUp):
//   game = skewer::test::GameExecutable();
//   ASSERT_TRUE(std::filesystem::exists(game)) << "no game executable at " << game;
//   dir = skewer::test::MakeTempFolder("skewer-smoke");
//   ASSERT_FALSE(dir.empty());

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace skewer::test {

/// Returns the game executable: ctest names it in SKEWER_GAME_BIN; a test program run by hand
/// finds it one folder above its own.
inline std::filesystem::path GameExecutable() {
    if (const char* bin = std::getenv("SKEWER_GAME_BIN")) return bin;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "skewer";
}

/// Makes a new folder `<prefix>-XXXXXX` in the temporary folder; empty when it cannot.
inline std::filesystem::path MakeTempFolder(std::string_view prefix) {
    std::string pattern =
        std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX");
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

}  // namespace skewer::test
