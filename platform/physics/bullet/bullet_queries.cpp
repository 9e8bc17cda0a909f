// PhysicsWorld::Backend: ray casts.
#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"

namespace skewer {

using namespace bullet;

/// Keeps the nearest hit on a collider that passes the layer mask and the trigger rule.
struct PhysicsWorld::Backend::RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const Backend& b, uint32_t mask, bool triggers)
        : backend(b), layerMask(mask), hitTriggers(triggers) {}

    // Bullet calls this for each candidate, in no order of distance. The returned fraction limits
    // what is still tested, so returning m_closestHitFraction unchanged ignores a hit and lets the
    // ray go on through it to colliders behind.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const btCollisionObject& o = *r.m_collisionObject;
        const auto* info = r.m_localShapeInfo;
        int slot = -1;
        int triangle = -1;
        // The user index tells what the second index means: a collider slot for kColliderObject,
        // otherwise a body slot whose children must be searched for the collider.
        if (o.getUserIndex() == kColliderObject) {
            slot = o.getUserIndex2();
            if (info) triangle = info->m_triangleIndex;
        } else {
            const BodyEntry& e = *backend.bodies_[static_cast<size_t>(o.getUserIndex2())];
            if (e.children.empty()) return m_closestHitFraction;
            if (e.children.size() == 1) {
                slot = e.children[0];
                if (info) triangle = info->m_triangleIndex;
            } else if (info && info->m_shapePart < 0) {  // a compound child, by index
                const int child = info->m_triangleIndex;
                slot = e.children[child >= 0 && child < static_cast<int>(e.children.size())
                                      ? static_cast<size_t>(child)
                                      : 0];
            } else {  // a triangle of a mesh child: the body's first mesh collider
                for (int s : e.children)
                    if (backend.colliders_[static_cast<size_t>(s)]->isMesh) {
                        slot = s;
                        break;
                    }
                if (slot < 0) return m_closestHitFraction;
                if (info) triangle = info->m_triangleIndex;
            }
        }
        const ColliderEntry* c = backend.colliders_[static_cast<size_t>(slot)].get();
        if (!c || !c->component) return m_closestHitFraction;
        if (c->trigger && !hitTriggers) return m_closestHitFraction;
        const int layer = c->component->object().layer();
        // Masking with 31 keeps the shift within 32 bits, so layer 3 tests bit 8 and layer 35
        // wraps round to the same bit.
        if (!(layerMask & (1u << static_cast<unsigned>(layer & 31)))) return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = &o;
        hitSlot = slot;
        // For other shapes the number may be a compound child index, so it must not pass as a
        // triangle.
        hitTriangle = c->isMesh ? triangle : -1;
        // A normal is a direction, so only the rotation of the object's transform applies.
        hitNormal = normalInWorldSpace ? r.m_hitNormalLocal
                                       : o.getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    const Backend& backend;
    uint32_t layerMask;
    bool hitTriggers;
    int hitSlot = -1;
    int hitTriangle = -1;
    btVector3 hitNormal{0, 0, 0};
};

// Returns false without touching hit when nothing passes the filters or the input is rejected; on
// success hit is reset first, so fields not filled below keep their defaults.
bool PhysicsWorld::Backend::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    uint32_t layerMask, RaycastHit& hit, bool hitTriggers) {
    Flush();
    const float length = glm::length(direction);
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (length < 1e-9f || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    RayCallback cb(*this, layerMask, hitTriggers);
    cb.m_collisionFilterGroup = -1;  // the callback does the filtering
    cb.m_collisionFilterMask = -1;
    world_->rayTest(from, to, cb);
    if (cb.hitSlot < 0) return false;

    const ColliderEntry& c = *colliders_[static_cast<size_t>(cb.hitSlot)];
    hit = {};
    hit.collider = c.component;
    hit.rigidbody = AttachedBody(c);
    // The fraction runs from 0 at the origin to 1 at maxDistance: 0.25 of a 20 m ray is 5 m.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToVec(cb.hitNormal));
    hit.triangleIndex = cb.hitTriangle;
    const size_t t = static_cast<size_t>(cb.hitTriangle);
    // The sign is tested first because -1 wraps to a huge size_t in t. Triangle 2 reads indices 6
    // to 8, so at least 9 must exist.
    if (cb.hitTriangle >= 0 && 3 * t + 2 < c.indices.size()) {
        // Barycentric weights of the hit in the triangle, in the collider's frame.
        btTransform frame = cb.m_collisionObject->getWorldTransform();
        // The vertices are in the collider's own frame, while a body's transform is that of its
        // whole shape. In a compound, the transform of the child holding this collider's shape has
        // to be added.
        if (cb.m_collisionObject->getUserIndex() == kBodyObject) {
            const BodyEntry& e = *bodies_[static_cast<size_t>(c.body)];
            if (e.compound)
                for (int i = 0; i < e.compound->getNumChildShapes(); ++i)
                    if (e.compound->getChildShape(i) == c.shape.get())
                        frame = frame * e.compound->getChildTransform(i);
        }
        const Vec3 p = ToVec(frame.invXform(ToBt(hit.point)));
        auto corner = [&](size_t k) {
            // Indices count vertices, but the array holds three floats for each: index 4 starts at
            // float 12.
            const size_t v = static_cast<size_t>(c.indices[3 * t + k]) * 3;
            return Vec3(c.vertices[v], c.vertices[v + 1], c.vertices[v + 2]);
        };
        const Vec3 a = corner(0), e0 = corner(1) - a, e1 = corner(2) - a, d = p - a;
        const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
        const float d20 = glm::dot(d, e0), d21 = glm::dot(d, e1);
        const float denom = d00 * d11 - d01 * d01;
        // Zero for a triangle without area, whose weights are undefined; the coordinate then keeps
        // its reset value.
        if (denom != 0) {
            // Example: a at the origin, e0=(4,0,0), e1=(0,2,0) and p=(1,1,0) give d00=16, d01=0,
            // d11=4, d20=4, d21=2 and denom=64. So v=16/64=0.25 and w=32/64=0.5, which leaves 0.25
            // for the first corner. The weights follow the order of the triangle's indices and sum
            // to 1.
            const float v = (d11 * d20 - d01 * d21) / denom;
            const float w = (d00 * d21 - d01 * d20) / denom;
            hit.barycentricCoordinate = {1 - v - w, v, w};
        }
    }
    return true;
}

}  // namespace skewer
