// PhysicsWorld::Backend: Bullet shapes of colliders, the compound shape and mass of bodies, and
// adding bodies and collider objects to the Bullet world.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/mesh.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

using namespace bullet;

namespace {

constexpr float kMinExtent = 1e-3f;  // m; smaller shapes are grown to this
constexpr float kBoxMargin = 0.04f;  // m; Bullet's default, shrunk for thin boxes
constexpr float kPi = 3.14159265f;

float MaxOf(Vec3 v) {
    return std::max({v.x, v.y, v.z});
}
float MinOf(Vec3 v) {
    return std::min({v.x, v.y, v.z});
}

/// Returns the inertia of `shape` with `mass` (its bounding box's for shapes that have none).
btVector3 InertiaOf(const btCollisionShape& shape, float mass) {
    btVector3 inertia(0, 0, 0);
    // Triangle meshes, compounds and Bullet's empty shape skip this branch and are approximated by
    // their bounding box below.
    if (!shape.isConcave() && !shape.isCompound()) {
        shape.calculateLocalInertia(mass, inertia);
        return inertia;
    }
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 h = (hi - lo) * 0.5f;
    if (h.length2() < 1e-8f) {  // no colliders: a ball of 0.5 m radius
        // A solid ball has 2/5 * m * r^2, and 0.4 * 0.5^2 is 0.1. A nonzero inertia lets a body
        // without colliders still turn under torque.
        const float i = 0.1f * mass;
        return {i, i, i};
    }
    // Solid box formula written with half extents, hence the division by 3 rather than 12. Mass 3
    // with half extents (1, 2, 3) gives k = 1 and an inertia of (13, 10, 5).
    const float k = mass / 3.0f;
    return {k * (h.y() * h.y() + h.z() * h.z()), k * (h.x() * h.x() + h.z() * h.z()),
            k * (h.x() * h.x() + h.y() * h.y())};
}

}  // namespace

namespace bullet {

// Recurses up to the root and composes the local poses on the way back down, so the cost grows
// with the depth of the object. Nothing is cached.
ScaledPose WorldPose(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
    return ComposeLocal(WorldPose(*parent), t.localPosition(), t.localRotation(), t.localScale());
}

Quat AxisFrame(Vec3 axis, Vec3 up) {
    Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : kRight;
    // Removes the part of up that lies along x, which leaves y perpendicular to it: x = (1, 0, 0)
    // and up = (1, 1, 0) give y = (0, 1, 0).
    Vec3 y = up - x * glm::dot(x, up);
    if (glm::length(y) < 1e-6f) {  // up along the axis: any perpendicular will do
        y = std::abs(x.y) < 0.9f ? glm::cross(Vec3(0, 0, 1), x) : glm::cross(x, Vec3(1, 0, 0));
        y = glm::cross(glm::cross(x, y), x);
    }
    y = glm::normalize(y);
    // The order x, y matters: it makes the frame right-handed, and only such a matrix is a
    // rotation that quat_cast can convert.
    const Vec3 z = glm::cross(x, y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace bullet

// --- Collider shapes -------------------------------------------------------------------------

void PhysicsWorld::Backend::BuildShape(ColliderEntry& c) {
    const Collider& col = *c.component;
    const ColliderGeometry g = col.geometry();
    const ScaledPose op = WorldPose(col.transform());
    const Vec3 s = glm::abs(op.scale);
    // The centre takes the signed scale while sizes take its absolute value. With scale (-2, 1,
    // 1), a centre at x = 1 moves to -2, but a box of width 1 still gets a half extent of 1.
    c.center = g.center * op.scale;
    if (c.shape) {  // a body's compound may still hold the old shape until it is rebuilt
        auto old = std::make_unique<ColliderEntry>();
        // Swapping keeps the heap buffers at their addresses, so the old mesh shape can go on
        // reading them through meshArrays. It also leaves c.vertices empty, which the appending
        // loop of the mesh case relies on.
        old->vertices.swap(c.vertices);
        old->indices.swap(c.indices);
        old->meshArrays = std::move(c.meshArrays);
        old->shape = std::move(c.shape);
        graveyard_.push_back(std::move(old));
    }
    c.isMesh = false;
    switch (g.kind) {
        case ColliderGeometry::Kind::Box: {
            const Vec3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The cap takes effect for half extents under 0.2: a plate with half thickness 0.05
            // gets a margin of 0.01. Bullet counts a box's margin inside its extents, so the outer
            // size stays the same.
            box->setMargin(std::min(kBoxMargin, 0.2f * MinOf(half)));
            c.volume = 8 * half.x * half.y * half.z;
            c.shape = std::move(box);
            break;
        }
        case ColliderGeometry::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            const float r = std::max(std::abs(g.radius) * MaxOf(s), kMinExtent);
            c.volume = 4.0f / 3.0f * kPi * r * r * r;
            c.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderGeometry::Kind::Capsule: {
            const int axis = (g.direction >= 0 && g.direction <= 2) ? g.direction : 1;
            // The modulo picks the two axes across the capsule; for axis 1 they are 2 and 0. A
            // direction outside 0 to 2 was already turned into Y.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(g.radius) * across, kMinExtent);
            // The collider's height includes both caps, while Bullet wants only the part between
            // them. Height 2 with radius 0.5 leaves 1; a height below the diameter leaves 0, which
            // is a sphere.
            const float cylinder = std::max(std::abs(g.height) * s[axis] - 2 * r, 0.0f);
            c.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
            if (axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2)
                c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ColliderGeometry::Kind::Mesh: {
            const Mesh* mesh = g.mesh;
            // Leaves c.shape null. BuildBodyShape and AddOwnObject both skip a collider in that
            // state.
            if (!mesh || mesh->triangleCount() == 0) break;
            const size_t vertexCount = mesh->vertices.size();
            const size_t indexCount = mesh->triangleCount() * 3;
            // Bullet reads vertices through these indices without a range check, so one bad index
            // would read past the array. Checking before anything is filled means the early return
            // leaves no half-built data.
            for (size_t i = 0; i < indexCount; ++i) {
                if (mesh->indices[i] >= vertexCount) {
                    Log::Error(fmt::format(
                        "MeshCollider on '{}': mesh '{}' has vertex index {} but only {} "
                        "vertices; the collider has no shape",
                        col.object().name(), mesh->name, mesh->indices[i], vertexCount));
                    return;
                }
            }
            c.vertices.reserve(vertexCount * 3);
            Vec3 lo(0), hi(0);
            for (size_t i = 0; i < vertexCount; ++i) {
                // The scale is baked into the vertices, so a change of scale needs a rebuilt
                // shape, not just a new transform.
                const Vec3 v = mesh->vertices[i] * op.scale;
                // The first vertex seeds both bounds; starting from zero would wrongly include the
                // origin for a mesh that lies away from it.
                lo = i == 0 ? v : glm::min(lo, v);
                hi = i == 0 ? v : glm::max(hi, v);
                c.vertices.insert(c.vertices.end(), {v.x, v.y, v.z});
            }
            c.indices.assign(mesh->indices.begin(),
                             mesh->indices.begin() + static_cast<long>(indexCount));
            // Bullet stores only the pointers. c.vertices and c.indices must not be resized or
            // freed while this shape is in use.
            c.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indexCount / 3), c.indices.data(), 3 * sizeof(int),
                static_cast<int>(vertexCount), c.vertices.data(), 3 * sizeof(btScalar));
            // The bounding box stands in for the mesh volume, which serves as a weight in
            // BuildBodyShape. The minimum keeps flat meshes from weighing nothing: a 10 by 10
            // plane gets 0.1.
            const Vec3 extent = glm::max(hi - lo, Vec3(kMinExtent));
            c.volume = extent.x * extent.y * extent.z;
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArrays.get(), true);
            c.isMesh = true;
            break;
        }
    }
}

Pose PhysicsWorld::Backend::ColliderWorldFrame(const ColliderEntry& c) const {
    // c.center is already scaled, so only the rigid part of the world pose is applied to it.
    return Compose(WorldPose(c.component->transform()).rigid(), {c.center, Quat(1, 0, 0, 0)});
}

// --- Bodies ----------------------------------------------------------------------------------

Pose PhysicsWorld::Backend::BodyObjectPose(const BodyEntry& e) const {
    if (e.resting) return WorldPose(e.component->transform()).rigid();  // Bullet's is old
    if (e.body) {
        // SyncBodies may defer the pose of a parked body instead of writing it to Bullet, so this
        // has to come before the read.
        SyncParkedPose(e);
        // Bullet's transform is that of the centre of mass; taking comOffset off again gives the
        // pose of the object.
        return ComposeInverse(ToPose(e.body->getWorldTransform()), e.comOffset);
    }
    return WorldPose(e.component->transform()).rigid();
}

void PhysicsWorld::Backend::BuildBodyShape(int slot) {
    BodyEntry& e = *bodies_[slot];
    Rigidbody& rb = *e.component;
    if (e.inBullet) {  // the old shape may be freed below
        if (!e.parked) world_->removeRigidBody(e.body.get());
        e.inBullet = e.parked = false;
    }
    // Must be read before e.comOffset changes below, since it undoes the offset the body was
    // placed with. It can differ from transformPose, for instance when an interpolated body is
    // shown between two steps.
    const Pose objectPose = BodyObjectPose(e);
    const Pose transformPose = WorldPose(rb.transform()).rigid();

    struct Part {
        int slot;
        Pose rel;  // collider frame in the body object's frame
    };
    std::vector<Part> parts;
    for (int s : e.solids) {
        const ColliderEntry& c = *colliders_[s];
        if (!c.shape) continue;
        // On the same object the offset is known exactly. A round trip through world space would
        // add rounding errors, which the exact comparison for comChanged could take for a shift.
        const bool sameObject = &c.component->object() == &rb.object();
        parts.push_back({s, sameObject ? Pose{c.center, Quat(1, 0, 0, 0)}
                                       : Compose(Inverse(transformPose), ColliderWorldFrame(c))});
    }

    Pose com;
    btCollisionShape* shape = &emptyShape_;
    e.children.clear();
    std::unique_ptr<btCompoundShape> compound;
    if (parts.size() == 1) {
        // A lone collider needs no compound: the body takes over its whole frame, rotation
        // included, and uses its shape directly.
        com = parts[0].rel;
        shape = colliders_[parts[0].slot]->shape.get();
        e.children.push_back(parts[0].slot);
    } else if (parts.size() > 1) {
        float volume = 0;
        Vec3 centroid(0);
        for (const Part& p : parts) {
            const float v = colliders_[p.slot]->volume;
            centroid += p.rel.position * v;
            volume += v;
        }
        // Average weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 put the centre at 3.
        // The children then sit at -3 and 1 in the compound.
        com.position = volume > 0 ? centroid / volume : parts[0].rel.position;
        compound = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/parts.size() > 4,
                                                     static_cast<int>(parts.size()));
        for (const Part& p : parts) {
            // The compound holds plain pointers to shapes that the collider entries own, which is
            // why BuildShape retires old shapes to the graveyard instead of freeing them.
            compound->addChildShape(ToBt(Compose(Inverse(com), p.rel)),
                                    colliders_[p.slot]->shape.get());
            e.children.push_back(p.slot);
        }
        shape = compound.get();
    }

    const bool comChanged =
        e.body && (com.position != e.comOffset.position || com.rotation != e.comOffset.rotation);
    e.comOffset = com;
    const btTransform start = ToBt(Compose(objectPose, com));
    if (!e.body) {
        // Mass 0 is provisional; AddBodyToBullet sets the real mass and inertia once the shape is
        // in place.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform = start;
        e.body = std::make_unique<btRigidBody>(info);
        e.body->setUserIndex(kBodyObject);
        // SeqOf uses the pair of indices to tell bodies from colliders and to find the entry.
        e.body->setUserIndex2(slot);
        const Transform& t = rb.transform();
        e.world = WorldPose(t);
        // Recording the current local pose as already written keeps SyncBodies from taking the new
        // body for one that code has moved.
        e.writtenPosition = t.localPosition();
        e.writtenRotation = t.localRotation();
        e.previous = e.current = e.world.rigid();
        if (!rb.kinematic_) {
            e.body->setLinearVelocity(ToBt(rb.velocity_));
            e.body->setAngularVelocity(ToBt(rb.angularVelocity_));
        }
    } else {
        e.body->setCollisionShape(shape);
        e.body->setWorldTransform(start);
        e.body->setInterpolationWorldTransform(start);
    }
    e.compound = std::move(compound);  // after the body points at the new shape
    e.shapeDirty = false;
    // Bullet's joint frames are relative to the centre of mass, so joints made for the old centre
    // no longer fit.
    if (comChanged) UnmakeJointsOf(slot);
}

void PhysicsWorld::Backend::AddBodyToBullet(int slot) {
    BodyEntry& e = *bodies_[slot];
    Rigidbody& rb = *e.component;
    btRigidBody& b = *e.body;
    SyncParkedPose(e);
    // Bullet sorts a body into its lists by flags and group on entry, so it leaves before they
    // change. After BuildBodyShape inBullet is false, which prevents a second removal.
    if (e.inBullet && !e.parked) world_->removeRigidBody(&b);
    const bool kinematic = rb.kinematic_;
    const int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        if (!e.added || !e.kinematic) e.pathStarted = false;  // starts where its transform is
        b.setMassProps(0, btVector3(0, 0, 0));
        // Has to follow setMassProps, which marks a body of mass 0 as static; writing the saved
        // flags drops that mark again.
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(flags);
        b.setMassProps(rb.mass_, InertiaOf(*b.getCollisionShape(), rb.mass_));
        if (e.added && e.kinematic) {
            // Leaves its kinematic motion behind: starts where its transform shows it, with
            // the velocity set since the switch (none unless set).
            b.setLinearVelocity(ToBt(rb.velocity_));
            b.setAngularVelocity(ToBt(rb.angularVelocity_));
            e.teleport = true;
        }
        // Forced, because the plain setter ignores a body whose deactivation is disabled, as it is
        // after being kinematic.
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    // The world inertia depends on the local inertia just set and on the rotation; Bullet does not
    // refresh it in setMassProps.
    b.updateInertiaTensor();
    b.setInterpolationWorldTransform(b.getWorldTransform());
    // Stored only now, since the branches above compare the new mode with the previous one.
    e.kinematic = kinematic;
    simulatedDirty_ = true;
    e.idle = false;  // awake as set above until SettleIdleBodies says otherwise
    e.still = false;
    idleDirty_ = true;
    e.layer = rb.object().layer();
    // A kinematic body with nothing to collide with is parked until SettleIdleBodies finds a
    // joint to a simulated body on it: most never enter Bullet's world at all.
    e.parked = kinematic && e.children.empty() && e.triggers.empty();
    if (!e.parked) world_->addRigidBody(&b, GroupOf(e.layer), -1);
    // Comes after the body is added, because Bullet gives an entering body the world's gravity,
    // which would override a body that has gravity turned off.
    ApplyBodySettings(e);
    e.inBullet = e.added = true;
    e.readd = false;
}

void PhysicsWorld::Backend::ApplyBodySettings(BodyEntry& e) {
    if (!e.body) return;
    const Rigidbody& rb = *e.component;
    btRigidBody& b = *e.body;
    // Bullet scales velocity by (1 - damping)^dt, so this yields a decay of exp(-drag * dt)
    // whatever the step length. Drag 1 gives a damping of about 0.632 and leaves 37% of the speed
    // after one second.
    b.setDamping(std::clamp(1.0f - std::exp(-rb.drag_), 0.0f, 1.0f),
                 std::clamp(1.0f - std::exp(-rb.angularDrag_), 0.0f, 1.0f));
    const RigidbodyConstraints c = rb.constraints_;
    auto free = [c](RigidbodyConstraints flag) { return HasAll(c, flag) ? 0.0f : 1.0f; };
    b.setLinearFactor({free(RigidbodyConstraints::FreezePositionX),
                       free(RigidbodyConstraints::FreezePositionY),
                       free(RigidbodyConstraints::FreezePositionZ)});
    b.setAngularFactor({free(RigidbodyConstraints::FreezeRotationX),
                        free(RigidbodyConstraints::FreezeRotationY),
                        free(RigidbodyConstraints::FreezeRotationZ)});
    e.frozen = c != RigidbodyConstraints::None;
    // Velocities held from before the freeze, or set before the body entered, lose their
    // frozen parts here.
    if (e.frozen) DropFrozenVelocity(b);
    if (rb.useGravity_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(gravity_));
    } else {
        // The flag stops Bullet from handing out world gravity again; the zero below clears what
        // the body already holds.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

// --- Collider objects ------------------------------------------------------------------------

void PhysicsWorld::Backend::AddOwnObject(int slot) {
    ColliderEntry& c = *colliders_[slot];
    if (!c.shape || c.inBullet) return;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(kColliderObject);
        c.object->setUserIndex2(slot);
    }
    btCollisionObject& o = *c.object;
    // Set on every entry, since the object outlives its time in the world and the shape may have
    // been rebuilt meanwhile.
    o.setCollisionShape(c.shape.get());
    const SceneObject& obj = c.component->object();
    // SyncColliders compares against this pose to see whether the object has moved or changed
    // size.
    c.objectPose = WorldPose(obj.transform());
    const btTransform frame = ToBt(Compose(c.objectPose.rigid(), {c.center, Quat(1, 0, 0, 0)}));
    o.setWorldTransform(frame);
    o.setInterpolationWorldTransform(frame);
    int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (c.body >= 0) {  // a trigger riding on a body: moved every step
        o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        o.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        // Static objects may sleep; when one moves, SyncColliders updates its bounding box itself.
        o.forceActivationState(ISLAND_SLEEPING);
    }
    c.layer = obj.layer();
    world_->addCollisionObject(&o, GroupOf(c.layer), -1);
    c.inBullet = true;
}

}  // namespace skewer
