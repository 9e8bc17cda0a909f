#pragma once
// MathParabola: points on an arc from a start to an end that bulges by a given height, for the
// thrown spear's flight.
//
// Use:
//   Vec3 p = MathParabola::Parabola(start, end, 2, t);   // t from 0 to 1 over the flight
//
// The straight line from start to end is followed with t clamped to 0..1, and the bulge
// f(t) = -4 h t^2 + 4 h t is added with t unclamped: 0 at both ends, h at t = 0.5, and below
// the line outside 0..1.

#include "platform/core/math.h"

namespace skewer::MathParabola {

/// Returns the point at `t` on the arc from `start` to `end` that bulges `height` units along y.
[[nodiscard]] Vec3 Parabola(Vec3 start, Vec3 end, float height, float t);
/// Returns the point at `t` on the arc from `start` to `end` that bulges `height` along y.
[[nodiscard]] Vec2 Parabola(Vec2 start, Vec2 end, float height, float t);
/// Returns the point at `t` on the arc from `start` to `end` that bulges `height` along x.
[[nodiscard]] Vec3 ParabolaX(Vec3 start, Vec3 end, float height, float t);

}  // namespace skewer::MathParabola
