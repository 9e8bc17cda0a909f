/*
 * Folds the format version, the seed and the level files into one running hash. DigestLevelFiles
 * loads the files whole, then ContentDigest passes the hash from call to call through HashNumber
 * and Fnv1a64, so the order of those calls is part of the result.
 */
#include "app/content_digest.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace skewer::app {
namespace {

constexpr uint64_t kFnv1aPrime = 1099511628211ull;

// Hashes `value` as its bytes in little-endian order.
template <class T>
uint64_t HashNumber(T value, uint64_t hash) {
    // Shifting gives the same bytes on any host: a uint32_t 258 becomes 2, 1, 0, 0.
    char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xff);
    return Fnv1a64({bytes, sizeof bytes}, hash);
}

}  // namespace

uint64_t Fnv1a64(std::string_view bytes, uint64_t hash) {
    for (const char c : bytes) {
        // Without the cast, a signed char of 0x80 or more would sign-extend and flip the upper 56
        // bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnv1aPrime;
    }
    return hash;
}

uint64_t ContentDigest(uint32_t formatVersion, uint64_t seed,
                       const std::vector<LevelFileBytes>& files) {
    // Every field is preceded by its length, so no two different lists hash the same bytes.
    uint64_t h = HashNumber(formatVersion, kFnv1aStart);
    h = HashNumber(seed, h);
    h = HashNumber(static_cast<uint32_t>(files.size()), h);
    for (const LevelFileBytes& f : files) {
        // Name "ab" with bytes "c" hashes as 2 ab 1 c, but "a" with "bc" as 1 a 2 bc.
        h = HashNumber(static_cast<uint32_t>(f.name.size()), h);
        h = Fnv1a64(f.name, h);
        h = HashNumber(static_cast<uint64_t>(f.bytes.size()), h);
        h = Fnv1a64(f.bytes, h);
    }
    return h;
}

std::optional<uint64_t> DigestLevelFiles(const std::filesystem::path& folder,
                                         const std::vector<std::string>& names,
                                         uint32_t formatVersion, uint64_t seed,
                                         std::string& error) {
    std::vector<LevelFileBytes> files;
    for (const std::string& name : names) {
        const std::filesystem::path path = folder / name;
        // Clears any error left by earlier calls, so the message below cannot report a stale
        // reason.
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        // An empty file sets failbit on `bytes`, not on `in`, so it is still hashed, with length
        // 0.
        if (in) bytes << in.rdbuf();
        if (!in || in.bad()) {
            error = fmt::format("Cannot read the level file {}: {}", path.string(),
                                errno ? std::strerror(errno) : "reading it failed");
            return std::nullopt;
        }
        files.push_back({name, std::move(bytes).str()});
    }
    return ContentDigest(formatVersion, seed, files);
}

}  // namespace skewer::app
