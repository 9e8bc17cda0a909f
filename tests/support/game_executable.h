#pragma once
// For tests that run the game executable: where it is.
//
// Use (in a fixture's SetUp):
//   game = skewer::test::GameExecutable();
//   ASSERT_TRUE(std::filesystem::exists(game)) << "no game executable at " << game;

#include <cstdlib>
#include <filesystem>

namespace skewer::test {

/// Returns the game executable: ctest names it in SKEWER_GAME_BIN; a test program run by hand
/// finds it one folder above its own.
inline std::filesystem::path GameExecutable() {
    if (const char* bin = std::getenv("SKEWER_GAME_BIN")) return bin;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "skewer";
}

}  // namespace skewer::test
