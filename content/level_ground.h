#pragma once
// The ground of a level: which platforms lie under a point, which one a foot stands on, and
// which box a body standing there would be buried in. The level loader judges NPC placement
// with these, and the level warnings judge markers, the path and landing spots the same way.
//
// Use:
//   std::vector<size_t> under = PlatformsUnder(level.platforms, {x, z});
//   if (std::optional<size_t> p = PlatformStoodOn(level.platforms, feet))
//       top = level.platforms[*p].center.y + level.platforms[*p].size.y / 2;
//
// Platforms are axis-aligned boxes; a point on the edge of a footprint is on the platform.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/level_desc.h"

namespace skewer::content {

/// Units between feet and a platform's top within which the feet stand on it.
inline constexpr float kFeetTolerance = 0.05f;
/// Units by which a point outside a footprint still counts as on its edge.
inline constexpr float kEdgeSlack = 1e-4f;

/// Returns the height of the platform's top face.
[[nodiscard]] float PlatformTop(const PlatformDesc& platform);
/// True when (x, z) lies within the platform's footprint, edges included.
[[nodiscard]] bool Covers(const PlatformDesc& platform, Vec2 xz);
/// Returns the indices of the platforms whose footprint holds (x, z), in file order.
[[nodiscard]] std::vector<size_t> PlatformsUnder(std::span<const PlatformDesc> platforms, Vec2 xz);
/// Returns the platform whose footprint holds the feet and whose top is within kFeetTolerance
/// of them (the first in file order), or nothing.
[[nodiscard]] std::optional<size_t> PlatformStoodOn(std::span<const PlatformDesc> platforms,
                                                    Vec3 feet);
/// Returns why feet at `feet` stand on no platform, e.g. "x 6 is outside every platform" or
/// "feet at y 1.2, but the platform under it has its top at y 0 (platforms[0])"; "" when they
/// stand on one. The numbers are the file's: the level's own coordinates plus `origin` (its
/// first path point, LevelDesc::origin).
[[nodiscard]] std::string WhyNotStanding(std::span<const PlatformDesc> platforms, Vec3 feet,
                                         glm::dvec3 origin = glm::dvec3(0));
/// Returns the first platform whose box holds part of a body standing at `feet`, `height`
/// units tall (more than kFeetTolerance inside the box: a top the feet stand on does not
/// count), or nothing.
[[nodiscard]] std::optional<size_t> PlatformBurying(std::span<const PlatformDesc> platforms,
                                                    Vec3 feet, float height);

}  // namespace skewer::content
