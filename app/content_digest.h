#pragma once
// ContentDigest: one 64-bit number that changes whenever what a replay plays against changes:
// the level files in play order (their names and bytes), the seed, and the replay format
// version. A replay carries the digest of the run it recorded and refuses to play against
// content with another one. docs/replays.md gives the exact bytes hashed.
//
// Use:
//   std::string error;
//   std::optional<uint64_t> d = DigestLevelFiles(folder, {"01.json", "02.json"}, 1, seed, error);
//
// The hash is 64-bit FNV-1a: not a guard against someone forging content, only a check that
// nothing changed by accident.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skewer::app {

/// One level file: its name (no folder) and its bytes.
struct LevelFileBytes {
    std::string name;
    std::string bytes;
};

/// FNV-1a's starting value (64 bits).
inline constexpr uint64_t kFnv1aStart = 14695981039346656037ull;

/// Returns the 64-bit FNV-1a hash of `bytes`, carried on from `hash`.
[[nodiscard]] uint64_t Fnv1a64(std::string_view bytes, uint64_t hash = kFnv1aStart);

/// Returns the digest of `files` (in play order) with the replay format version and the seed.
[[nodiscard]] uint64_t ContentDigest(uint32_t formatVersion, uint64_t seed,
                                     const std::vector<LevelFileBytes>& files);

/// Reads the files `names` (in play order) of `folder` and returns their ContentDigest; a file
/// that cannot be read gives nothing and `error` names it with the reason.
[[nodiscard]] std::optional<uint64_t> DigestLevelFiles(const std::filesystem::path& folder,
                                                       const std::vector<std::string>& names,
                                                       uint32_t formatVersion, uint64_t seed,
                                                       std::string& error);

}  // namespace skewer::app
