#pragma once
// The executable's command line: parsed into Options, or an error text that names the bad
// argument. `skewer --help` prints Usage().

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skewer::app {

struct Options {
    bool help = false;
    bool headless = false;
    bool dev = false;
    int width = 540;
    int height = 960;
    int maxFrames = -1;  ///< -1: until the window closes (headless: a short built-in run)
    uint64_t seed = 1;
    std::filesystem::path dataDir;  ///< empty: the default under the XDG data home
    std::filesystem::path screenshot;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  ///< set when options is empty
};

/// Parses the arguments after the program name.
[[nodiscard]] ParseResult ParseCommandLine(const std::vector<std::string>& args);
/// Returns the usage text.
[[nodiscard]] std::string Usage();
/// Returns the default data folder: $XDG_DATA_HOME/skewer, else ~/.local/share/skewer, else ./.
[[nodiscard]] std::filesystem::path DefaultDataDir();

}  // namespace skewer::app
