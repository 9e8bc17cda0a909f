// Fuzz target for the level loader: any bytes given to ParseLevel must come back as a level or
// as faults, never as a crash, hang, leak or escaped exception. Beyond the sanitizers, it
// aborts when the result breaks the loader's promises: a level exactly when there is no fault,
// every fault naming the file on one line of valid UTF-8, and a level's values in their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "content/level_file.h"

namespace {

using namespace skewer::content;

constexpr std::string_view kFileName = "fuzz.json";
constexpr float kWorldLimit = 10000;  // units: no coordinate of a valid level lies beyond

[[noreturn]] void Broken(const char* promise, const std::string& detail) {
    std::fprintf(stderr, "level loader broke a promise: %s\n  %s\n", promise, detail.c_str());
    std::abort();
}

// True when `text` is well-formed UTF-8: the strict dump throws on anything else.
bool IsUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool InWorld(skewer::Vec3 v) {
    for (int i = 0; i < 3; ++i) {
        if (!(std::abs(v[i]) <= kWorldLimit)) return false;
    }
    return true;
}

void CheckFault(const LevelFault& f) {
    const std::string line = FormatFault(f);
    if (f.file != kFileName) Broken("every fault names the file", line);
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) {
        Broken("every fault is one line", line);
    }
    if (!IsUtf8(line)) Broken("every fault is UTF-8 text", line);
    // ParseLevel turns an exception into this reason as a last resort; the checks themselves
    // must never throw, so reaching it is a fault of the loader (running out of memory aside).
    if (f.reason.starts_with("could not be read: ") &&
        f.reason.find("bad_alloc") == std::string::npos) {
        Broken("the checks never throw", line);
    }
}

void CheckLevel(const LevelDesc& l) {
    if (l.file != kFileName) Broken("the level names its file", l.file);
    if (l.pathPoints.size() < 2 || l.platforms.empty() || l.markers.empty()) {
        Broken("a level has a path, a platform and a marker", "");
    }
    for (const skewer::Vec3 p : l.pathPoints) {
        if (!InWorld(p)) Broken("path points lie in the world", "");
    }
    for (const PlatformDesc& p : l.platforms) {
        if (!InWorld(p.center) || !(p.size.x > 0 && p.size.y > 0 && p.size.z > 0)) {
            Broken("platforms lie in the world and have a size", "");
        }
    }
    for (const NpcDesc& n : l.npcs) {
        if (!InWorld(n.position) || !std::isfinite(n.facing)) Broken("NPCs lie in the world", "");
    }
    for (const skewer::Vec3 m : l.markers) {
        if (!InWorld(m)) Broken("markers lie in the world", "");
    }
    if (!(l.pathSpeed > 0) || !std::isfinite(l.pathSpeed)) Broken("the path speed is set", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelFileResult r = ParseLevel(text, kFileName);
    if (r.level.has_value() == !r.faults.empty()) {
        Broken("a level is returned exactly when there is no fault",
               std::to_string(r.faults.size()) + " faults");
    }
    for (const LevelFault& f : r.faults) CheckFault(f);
    if (r.level) CheckLevel(*r.level);
    return 0;
}
