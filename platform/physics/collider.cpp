/*
 * Joins a collider to the physics backend and works out its world-space box. Enabling adds it to
 * the current world, if there is one; slot_ then says where it sits, and disabling or destruction
 * takes it out. Changed settings only mark the backend's entry dirty, and outside a world they
 * mark nothing.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/core/mesh.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

// The derived part is already destroyed here, so the removal must not call geometry().
Collider::~Collider() {
    if (slot_.world) slot_.world->backend().RemoveCollider(*this);
}

void Collider::OnEnabled() {
    if (slot_.world) return;
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->backend().AddCollider(*this);
}

void Collider::OnDisabled() {
    if (slot_.world) slot_.world->backend().RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    if (slot_.world) slot_.world->backend().MarkColliderDirty(slot_.index, /*shape=*/false);
}

void Collider::ShapeChanged() {
    if (slot_.world) slot_.world->backend().MarkColliderDirty(slot_.index, /*shape=*/true);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (slot_.world) {
        const auto& backend = slot_.world->backend();
        const auto& entry = backend.collider(slot_.index);
        // While the entry is dirty its recorded attachment may be out of date, so the hierarchy is
        // searched instead.
        if (entry.attached && !entry.dirty) return backend.AttachedBody(entry);
    }
    return object().GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    const ColliderGeometry g = geometry();
    const Transform& t = transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    Bounds box;
    bool first = true;
    auto add = [&](Vec3 world, float pad) {
        const Bounds b{world, Vec3(pad)};
        // The first box replaces the default one, which would otherwise be merged into the result.
        if (first)
            box = b;
        else
            box.Encapsulate(b);
        first = false;
    };
    switch (g.kind) {
        case ColliderGeometry::Kind::Box:
        case ColliderGeometry::Kind::Mesh: {
            Bounds local{g.center, g.size * 0.5f};
            if (g.kind == ColliderGeometry::Kind::Mesh) {
                if (!g.mesh || g.mesh->vertices.empty()) return {t.position(), Vec3(0)};
                local = g.mesh->bounds();
            }
            // Bits 0, 1 and 2 of i pick the side on x, y and z: i = 5 gives (+, -, +).
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner =
                    local.center +
                    local.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                add(t.TransformPoint(corner), 0);
            }
            break;
        }
        case ColliderGeometry::Kind::Sphere:
            add(t.TransformPoint(g.center),
                std::abs(g.radius) * std::max({scale.x, scale.y, scale.z}));
            break;
        case ColliderGeometry::Kind::Capsule: {
            const int axis = (g.direction >= 0 && g.direction <= 2) ? g.direction : 1;
            const float r =
                std::abs(g.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            // Distance from the centre to each cap's centre, in world units; 0 gives a sphere.
            // With default sizes and scale (1, 2, 1), r = 0.5, half = 2 * 2 * 0.5 - 0.5 = 1.5 and
            // along.y = 0.75, which TransformPoint scales back to 1.5.
            const float half = std::max(std::abs(g.height) * scale[axis] * 0.5f - r, 0.0f);
            Vec3 along(0);
            along[axis] = scale[axis] > 0 ? half / scale[axis] : 0;  // local units
            add(t.TransformPoint(g.center + along), r);
            add(t.TransformPoint(g.center - along), r);
            break;
        }
    }
    return box;
}

}  // namespace skewer
