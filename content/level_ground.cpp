/*
 * Tests feet and bodies against a level's platform boxes: which footprints hold a point, which top
 * carries the feet, which box swallows the body. Each test is a plain scan in the order of the
 * span, so an index refers to that span and the earliest match wins where a single platform is
 * returned. WhyNotStanding builds on the others: it rules out standing first, then words the cause
 * from the platforms found underneath, or from the axis that misses them all.
 */
#include "content/level_ground.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace skewer::content {
namespace {

std::string PlatformName(size_t index) {
    return fmt::format("platforms[{}]", index);
}

}  // namespace

float PlatformTop(const PlatformDesc& platform) {
    return platform.center.y + platform.size.y / 2;
}

bool Covers(const PlatformDesc& platform, Vec2 xz) {
    // The y of the Vec2 carries the world's z. A platform 4 wide centred at x 10 covers x from
    // 7.9999 to 12.0001.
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
        // A floor with its top at 0 under feet at 0 overlaps by 0 and is passed over; a box from 0
        // to 3 around a body 1.8 tall overlaps by 1.8 and is returned. A box wholly overhead gives
        // a negative overlap.
        if (overlap > kFeetTolerance) return i;
    }
    return std::nullopt;
}

std::string WhyNotStanding(std::span<const PlatformDesc> platforms, Vec3 feet, glm::dvec3 origin) {
    if (PlatformStoodOn(platforms, feet)) return {};
    const std::vector<size_t> under = PlatformsUnder(platforms, {feet.x, feet.z});
    // The numbers of the file, not the level's own.
    auto shown = [&origin](int axis, float local) {
        // The sum is made in double and only then cut to float, so that the message prints 1.2 and
        // not 1.2000000476837158.
        return static_cast<float>(origin[axis] + local);
    };
    const float x = shown(0, feet.x), y = shown(1, feet.y), z = shown(2, feet.z);
    std::string why;
    if (under.size() == 1) {
        why = fmt::format("feet at y {}, but the platform under it has its top at y {} ({})", y,
                          shown(1, PlatformTop(platforms[under[0]])), PlatformName(under[0]));
    } else if (!under.empty()) {
        std::string tops;
        for (size_t k = 0; k < under.size(); ++k) {
            const char* joint = k == 0 ? "" : k + 1 == under.size() ? " and " : ", ";
            tops += fmt::format("{}y {} ({})", joint, shown(1, PlatformTop(platforms[under[k]])),
                                PlatformName(under[k]));
        }
        why = fmt::format("feet at y {}, but the {} platforms under it have their tops at {}", y,
                          under.size(), tops);
    } else {
        bool anyX = false, anyZ = false;
        for (const PlatformDesc& p : platforms) {
            anyX = anyX || std::abs(feet.x - p.center.x) <= p.size.x / 2 + kEdgeSlack;
            anyZ = anyZ || std::abs(feet.z - p.center.z) <= p.size.z / 2 + kEdgeSlack;
        }
        if (!anyX && !anyZ) {
            why = fmt::format("x {} and z {} are outside every platform", x, z);
        } else if (!anyX) {
            why = fmt::format("x {} is outside every platform", x);
        } else if (!anyZ) {
            why = fmt::format("z {} is outside every platform", z);
        } else {
            // Each axis can match on a different platform: with 4 by 4 platforms at (0, 0) and
            // (10, 10), feet at (0, 10) fit the first in x and the second in z but stand over
            // neither.
            why = fmt::format("x {}, z {} lies outside every platform", x, z);
        }
    }
    return why;
}

}  // namespace skewer::content
