/*
 * Turns a collider into a point test: the world point is taken into the collider's local space and
 * compared with its shape, which is read afresh on each call, so later moves and resizes count.
 */
#include "platform/particles/collider_volume.h"

#include <algorithm>

#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace skewer {
namespace {

// Distance from `p` to the segment a..b.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of zero length gives t = 0, which avoids dividing by zero.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

bool Contains(const Collider& c, Vec3 world) {
    if (!c.isLive()) return false;
    const ColliderGeometry g = c.geometry();
    const Vec3 p = c.transform().InverseTransformPoint(world) - g.center;
    switch (g.kind) {
        case ColliderGeometry::Kind::Box:
            return glm::all(glm::lessThanEqual(glm::abs(p), g.size * 0.5f));
        case ColliderGeometry::Kind::Sphere:
            return glm::length(p) <= g.radius;
        case ColliderGeometry::Kind::Capsule: {
            // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5, and a
            // height under twice the radius gives 0, a sphere.
            const float half = std::max(0.0f, g.height * 0.5f - g.radius);
            Vec3 axis(0);
            axis[std::clamp(g.direction, 0, 2)] = half;
            return SegmentDistance(p, -axis, axis) <= g.radius;
        }
        case ColliderGeometry::Kind::Mesh: {
            const Bounds b = c.bounds();
            // Bounds are compared with the world point, not the local p.
            return glm::all(glm::lessThanEqual(glm::abs(world - b.center), b.extents));
        }
    }
    return false;
}

}  // namespace

ParticleTriggerVolume ColliderVolume(Collider& collider) {
    Ref<Collider> ref = collider;
    return {[ref](Vec3 world) {
        const Collider* c = ref.get();
        return c && Contains(*c, world);
    }};
}

}  // namespace skewer
