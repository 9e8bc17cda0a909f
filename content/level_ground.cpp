#include "content/level_ground.h"

#include <algorithm>
#include <cmath>

namespace skewer::content {

float PlatformTop(const PlatformDesc& platform) {
    return platform.center.y + platform.size.y / 2;
}

bool Covers(const PlatformDesc& platform, Vec2 xz) {
    return std::abs(xz.x - platform.center.x) <= platform.size.x / 2 + kEdgeSlack &&
           std::abs(xz.y - platform.center.z) <= platform.size.z / 2 + kEdgeSlack;
}

std::vector<size_t> PlatformsUnder(std::span<const PlatformDesc> platforms, Vec2 xz) {
    std::vector<size_t> under;
    for (size_t i = 0; i < platforms.size(); ++i)
        if (Covers(platforms[i], xz)) under.push_back(i);
    return under;
}

std::optional<size_t> PlatformStoodOn(std::span<const PlatformDesc> platforms, Vec3 feet) {
    for (size_t i = 0; i < platforms.size(); ++i)
        if (Covers(platforms[i], {feet.x, feet.z}) &&
            std::abs(feet.y - PlatformTop(platforms[i])) <= kFeetTolerance)
            return i;
    return std::nullopt;
}

std::optional<size_t> PlatformBurying(std::span<const PlatformDesc> platforms, Vec3 feet,
                                      float height) {
    for (size_t i = 0; i < platforms.size(); ++i) {
        const PlatformDesc& p = platforms[i];
        // Strictly inside the footprint: a body beside a wall's face is not in the wall.
        const bool inside = std::abs(feet.x - p.center.x) < p.size.x / 2 - kEdgeSlack &&
                            std::abs(feet.z - p.center.z) < p.size.z / 2 - kEdgeSlack;
        if (!inside) continue;
        const float bottom = p.center.y - p.size.y / 2;
        const float top = PlatformTop(p);
        // The body from its feet to its crown overlaps the box by more than the tolerance.
        const float overlap = std::min(top, feet.y + height) - std::max(bottom, feet.y);
        if (overlap > kFeetTolerance) return i;
    }
    return std::nullopt;
}

}  // namespace skewer::content
