#include "combat/math_parabola.h"

#include <algorithm>

namespace skewer::MathParabola {
namespace {

/// The bulge above the straight line: 0 at t = 0 and 1, `height` at t = 0.5.
float Bulge(float height, float t) {
    return -4 * height * t * t + 4 * height * t;
}

/// Returns the point of the straight line from start to end at t clamped to 0..1.
template <class V>
V Line(V start, V end, float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return start + (end - start) * c;
}

}  // namespace

Vec3 Parabola(Vec3 start, Vec3 end, float height, float t) {
    Vec3 p = Line(start, end, t);
    p.y += Bulge(height, t);
    return p;
}

Vec2 Parabola(Vec2 start, Vec2 end, float height, float t) {
    Vec2 p = Line(start, end, t);
    p.y += Bulge(height, t);
    return p;
}

Vec3 ParabolaX(Vec3 start, Vec3 end, float height, float t) {
    Vec3 p = Line(start, end, t);
    p.x += Bulge(height, t);
    return p;
}

}  // namespace skewer::MathParabola
