// PhysicsWorld::Backend: construction, components entering and leaving, and the flush that
// applies structural changes to Bullet.
#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

using namespace bullet;

namespace {

template <class Entry>
int AllocSlot(std::vector<std::unique_ptr<Entry>>& entries, std::vector<int>& free) {
    if (!free.empty()) {
        const int slot = free.back();
        free.pop_back();
        return slot;
    }
    entries.emplace_back();
    return static_cast<int>(entries.size()) - 1;
}

}  // namespace

/// Lets Bullet pair two objects only when the layers collide and the pair can ever report.
struct PhysicsWorld::Backend::OverlapFilter : btOverlapFilterCallback {
    explicit OverlapFilter(const Backend& b) : backend(b) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return backend.ShouldPair(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                  *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const Backend& backend;
};

// --- Construction ----------------------------------------------------------------------------

PhysicsWorld::Backend::Backend(PhysicsWorld& owner) : owner_(owner) {
    layerMatrix_.fill(0xffffffffu);
    // Bullet's pools of contact manifolds and pair algorithms: a busy level has a few hundred
    // of each; more come from the heap. Bullet's 4096 would keep 4 MB for nothing.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kManifoldPool;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // Bullet's deferred pair search: once a step, the tree of moving boxes against itself and
    // the still ones, instead of a search for every box that moves. Idle bodies are not in the
    // world and boxes that stand still move to the still tree, so this is cheaper than a search
    // per moving box (a ragdoll's twelve bones move together); the solver's own order keeps the
    // step the same whichever way pairs are found.
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->m_deferedcollide = true;
    broadphase_ = std::move(broadphase);
    solver_ = MakeSolver();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Sleeping and static objects keep their boxes; the step moves only what is awake.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<OverlapFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Room for a busy scene's reports up front, so that a step with more contacts than any
    // before it does not allocate in the middle of play.
    rawPoints_.reserve(kReservedPoints);
    points_.reserve(kReservedPoints);
    flipped_.reserve(kReservedPoints);
    groups_.reserve(kReservedPairs);
    previous_.reserve(kReservedPairs);
    current_.reserve(kReservedPairs);
    events_.reserve(kReservedPairs);
}

PhysicsWorld::Backend::~Backend() {
    // Components still in the world are told they are out; Bullet objects leave the world
    // before it and their shapes go.
    for (auto& j : joints_) {
        if (!j) continue;
        if (j->component) j->component->slot_.Reset();
        if (j->constraint && j->inWorld) world_->removeConstraint(j->constraint.get());
    }
    for (auto& c : colliders_) {
        if (!c) continue;
        if (c->component) c->component->slot_.Reset();
        if (c->inBullet) world_->removeCollisionObject(c->object.get());
    }
    for (auto& b : bodies_) {
        if (!b) continue;
        if (b->component) b->component->slot_.Reset();
        if (b->inBullet && !b->parked) world_->removeRigidBody(b->body.get());
    }
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
    graveyard_.clear();
    world_.reset();
}

// --- World settings --------------------------------------------------------------------------

void PhysicsWorld::Backend::SetGravity(Vec3 gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    // Bullet's own update skips sleeping bodies; every body takes the new value.
    for (auto& b : bodies_)
        if (b && b->component) ApplyBodySettings(*b);
}

void PhysicsWorld::Backend::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    if (collide) {
        layerMatrix_[a] |= bitB;
        layerMatrix_[b] |= bitA;
    } else {
        layerMatrix_[a] &= ~bitB;
        layerMatrix_[b] &= ~bitA;
    }
    // Existing pairs are only filtered again when their objects are added again.
    matrixDirty_ = structureDirty_ = true;
}

bool PhysicsWorld::Backend::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (layerMatrix_[a] & (1u << b)) != 0;
}

bool PhysicsWorld::Backend::ShouldPair(const btCollisionObject& oa,
                                       const btCollisionObject& ob) const {
    struct Side {
        int body = -1;
        int layer = 0;
        bool trigger = false;
        bool dynamic = false;
        bool empty = false;
    };
    auto describe = [this](const btCollisionObject& o) {
        Side s;
        const int slot = o.getUserIndex2();
        if (o.getUserIndex() == kBodyObject) {
            const BodyEntry& e = *bodies_[slot];
            s.body = slot;
            s.layer = e.layer;
            s.dynamic = !e.kinematic;
            s.empty = e.children.empty();
        } else {
            const ColliderEntry& c = *colliders_[slot];
            s.body = c.body;
            s.layer = c.layer;
            s.trigger = c.trigger;
        }
        return s;
    };
    const Side a = describe(oa), b = describe(ob);
    if (a.empty || b.empty) return false;
    if (a.body >= 0 && a.body == b.body) return false;  // parts of one body
    if (!(layerMatrix_[a.layer] & (1u << b.layer))) return false;
    if (a.trigger || b.trigger) return a.body >= 0 || b.body >= 0;  // kinematic bodies count
    return a.dynamic || b.dynamic;
}

// --- Entering and leaving ------------------------------------------------------------------

void PhysicsWorld::Backend::AddBody(Rigidbody& rb) {
    const int slot = AllocSlot(bodies_, freeBodies_);
    auto e = std::make_unique<BodyEntry>();
    e->component = &rb;
    e->transform = &rb.transform();
    e->interpolate = rb.interpolation() == RigidbodyInterpolation::Interpolate;
    e->seq = ++nextSeq_;
    bodies_[slot] = std::move(e);
    rb.slot_.world = &owner_;
    rb.slot_.index = slot;
    ++bodyCount_;
    ++mutations_;
    MarkCollidersBelow(rb.object());
    structureDirty_ = linksDirty_ = true;
}

void PhysicsWorld::Backend::RemoveBody(Rigidbody& rb) {
    const int slot = rb.slot_.index;
    BodyEntry& e = *bodies_[slot];
    if (e.body && !e.kinematic) {  // kept for when the body comes back
        rb.velocity_ = ToVec(e.body->getLinearVelocity());
        rb.angularVelocity_ = ToVec(e.body->getAngularVelocity());
    }
    e.component = nullptr;
    rb.slot_.Reset();
    removedBodies_.push_back(slot);
    --bodyCount_;
    ++mutations_;
    structureDirty_ = linksDirty_ = true;
}

void PhysicsWorld::Backend::MarkReadd(int slot) {
    bodies_[slot]->readd = true;
    structureDirty_ = true;
}

void PhysicsWorld::Backend::AddCollider(Collider& collider) {
    const int slot = AllocSlot(colliders_, freeColliders_);
    auto c = std::make_unique<ColliderEntry>();
    c->component = &collider;
    c->seq = ++nextSeq_;
    colliders_[slot] = std::move(c);
    collider.slot_.world = &owner_;
    collider.slot_.index = slot;
    dirtyColliders_.push_back(slot);
    ++colliderCount_;
    ++mutations_;
    structureDirty_ = true;
}

void PhysicsWorld::Backend::RemoveCollider(Collider& collider) {
    const int slot = collider.slot_.index;
    colliders_[slot]->component = nullptr;
    collider.slot_.Reset();
    removedColliders_.push_back(slot);
    --colliderCount_;
    ++mutations_;
    structureDirty_ = true;
}

void PhysicsWorld::Backend::MarkColliderDirty(int slot, bool shape) {
    ColliderEntry& c = *colliders_[slot];
    if (shape) c.shapeDirty = true;
    if (!c.dirty) {
        c.dirty = true;
        dirtyColliders_.push_back(slot);
    }
    structureDirty_ = true;
}

void PhysicsWorld::Backend::AddJoint(Joint& joint) {
    const int slot = AllocSlot(joints_, freeJoints_);
    auto j = std::make_unique<JointEntry>();
    j->component = &joint;
    joints_[slot] = std::move(j);
    joint.slot_.world = &owner_;
    joint.slot_.index = slot;
    jointsDirty_ = true;
    ++mutations_;
}

void PhysicsWorld::Backend::RemoveJoint(Joint& joint) {
    const int slot = joint.slot_.index;
    joints_[slot]->component = nullptr;
    joint.slot_.Reset();
    removedJoints_.push_back(slot);
    ++mutations_;
    structureDirty_ = true;
}

void PhysicsWorld::Backend::MarkCollidersBelow(SceneObject& object) {
    scratchColliders_.clear();
    object.GetComponentsInChildren(scratchColliders_, /*includeInactive=*/true);
    for (Collider* c : scratchColliders_)
        if (c->slot_.world == &owner_) MarkColliderDirty(c->slot_.index, /*shape=*/false);
}

int PhysicsWorld::Backend::OwnBody(const SceneObject& object) const {
    for (size_t i = 0; i < object.componentCount(); ++i) {
        auto* rb = dynamic_cast<Rigidbody*>(&object.component(i));
        if (rb && rb->slot_.world == &owner_) return rb->slot_.index;
    }
    return -1;
}

int PhysicsWorld::Backend::FindBody(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const int slot = OwnBody(*o);
        if (slot >= 0) return slot;
    }
    return -1;
}

Rigidbody* PhysicsWorld::Backend::AttachedBody(const ColliderEntry& c) const {
    return c.body >= 0 ? bodies_[c.body]->component : nullptr;
}

// --- Flush -----------------------------------------------------------------------------------

void PhysicsWorld::Backend::Flush() {
    if (!structureDirty_ || dispatching_) return;
    structureDirty_ = false;
    if (matrixDirty_) {
        matrixDirty_ = false;
        for (auto& b : bodies_)
            if (b && b->component) b->readd = true;
        for (size_t slot = 0; slot < colliders_.size(); ++slot) {
            ColliderEntry* c = colliders_[slot].get();
            if (!c || !c->component || !c->inBullet) continue;
            RemoveOwnObject(*c);
            c->attached = false;
            MarkColliderDirty(static_cast<int>(slot), false);
        }
    }
    FlushJointRemovals();
    WakeBodiesTouchingLeavers();
    FlushBodyRemovals();
    FlushColliderRemovals();
    ResolveColliders();
    RebuildBodies();
    if (linksDirty_) Relink();
    graveyard_.clear();
}

void PhysicsWorld::Backend::FlushJointRemovals() {
    for (int slot : removedJoints_) {
        UnmakeJoint(*joints_[slot]);
        joints_[slot].reset();
        freeJoints_.push_back(slot);
    }
    removedJoints_.clear();
}

void PhysicsWorld::Backend::WakeBodiesTouchingLeavers() {
    // A body asleep on something that goes away or changes shape must not stay hanging there.
    if (removedBodies_.empty() && removedColliders_.empty() && dirtyColliders_.empty()) return;
    for (const auto* list : {&removedColliders_, &dirtyColliders_})
        for (int s : *list)
            if (const ColliderEntry* c = colliders_[static_cast<size_t>(s)].get();
                c && c->body >= 0)
                bodies_[static_cast<size_t>(c->body)]->changing = true;
    auto leaving = [this](const btCollisionObject& o) {
        const size_t slot = static_cast<size_t>(o.getUserIndex2());
        if (o.getUserIndex() == kBodyObject) {
            const BodyEntry& e = *bodies_[slot];
            return !e.component || e.changing;
        }
        const ColliderEntry& c = *colliders_[slot];
        return !c.component || c.dirty;
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        auto* o0 = const_cast<btCollisionObject*>(m->getBody0());
        auto* o1 = const_cast<btCollisionObject*>(m->getBody1());
        if (leaving(*o0)) o1->activate();
        if (leaving(*o1)) o0->activate();
    }
    for (auto& b : bodies_)
        if (b) b->changing = false;
}

void PhysicsWorld::Backend::FlushBodyRemovals() {
    for (int slot : removedBodies_) {
        UnmakeJointsOf(slot);
        BodyEntry& e = *bodies_[slot];
        // Its colliders become static or join another body when resolved again.
        for (int s : e.solids) {
            colliders_[s]->body = -1;
            colliders_[s]->attached = false;
        }
        for (int s : e.triggers) {
            ColliderEntry& c = *colliders_[s];
            RemoveOwnObject(c);
            c.body = -1;
            c.attached = false;
        }
        for (int s : e.solids) MarkColliderDirty(s, false);
        for (int s : e.triggers) MarkColliderDirty(s, false);
        if (e.inBullet && !e.parked) world_->removeRigidBody(e.body.get());
        bodies_[slot].reset();
        freeBodies_.push_back(slot);
    }
    removedBodies_.clear();
}

void PhysicsWorld::Backend::FlushColliderRemovals() {
    for (int slot : removedColliders_) {
        Detach(slot);
        // The shape may still be a child of a body's compound until that body is rebuilt.
        graveyard_.push_back(std::move(colliders_[slot]));
        freeColliders_.push_back(slot);
    }
    removedColliders_.clear();
}

void PhysicsWorld::Backend::ResolveColliders() {
    // Indexed: attaching may mark more colliders.
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
        const int slot = dirtyColliders_[i];
        ColliderEntry* c = colliders_[slot].get();
        if (!c || !c->component || !c->dirty) continue;
        c->dirty = false;
        const int body = FindBody(c->component->object());
        const bool trigger = c->component->isTrigger();
        if (c->shapeDirty) {
            Detach(slot);
            BuildShape(*c);
            c->shapeDirty = false;
        } else if (c->attached && body == c->body && trigger == c->trigger) {
            continue;
        } else {
            Detach(slot);
        }
        c->trigger = trigger;
        Attach(slot, body);
    }
    dirtyColliders_.clear();
}

void PhysicsWorld::Backend::Attach(int slot, int bodySlot) {
    ColliderEntry& c = *colliders_[slot];
    c.body = bodySlot;
    c.attached = true;
    if (!c.shape) return;  // nothing to collide with (an empty mesh)
    if (bodySlot >= 0) {
        BodyEntry& e = *bodies_[bodySlot];
        if (c.trigger) {
            e.triggers.push_back(slot);
            idleDirty_ = true;
        } else {
            e.solids.push_back(slot);
            e.shapeDirty = true;
            return;
        }
    }
    AddOwnObject(slot);
}

void PhysicsWorld::Backend::Detach(int slot) {
    ColliderEntry& c = *colliders_[slot];
    RemoveOwnObject(c);
    if (c.body >= 0 && bodies_[c.body]) {
        BodyEntry& e = *bodies_[c.body];
        if (std::erase(e.solids, slot) > 0) e.shapeDirty = true;
        if (std::erase(e.triggers, slot) > 0) idleDirty_ = true;
    }
    c.body = -1;
    c.attached = false;
}

void PhysicsWorld::Backend::RemoveOwnObject(ColliderEntry& c) {
    if (!c.inBullet) return;
    world_->removeCollisionObject(c.object.get());
    c.inBullet = false;
}

void PhysicsWorld::Backend::RebuildBodies() {
    for (size_t slot = 0; slot < bodies_.size(); ++slot) {
        BodyEntry* e = bodies_[slot].get();
        if (!e || !e->component) continue;
        const int s = static_cast<int>(slot);
        if (e->shapeDirty) {
            BuildBodyShape(s);
            AddBodyToBullet(s);
        } else if (e->readd) {
            AddBodyToBullet(s);
        }
    }
    standalone_.clear();
    for (size_t slot = 0; slot < colliders_.size(); ++slot)
        if (colliders_[slot] && colliders_[slot]->inBullet)
            standalone_.push_back(static_cast<int>(slot));
}

void PhysicsWorld::Backend::Relink() {
    linksDirty_ = false;
    simulatedDirty_ = true;
    // Each body after every body above it, and a body's descendants right after it: a step's
    // walk goes through one character's bones together, its parent's pose still at hand.
    std::vector<int>& sorted = relinkSorted_;
    std::vector<int>& above = relinkAbove_;  // nearest body above each body's object, or -1
    sorted.clear();
    above.assign(bodies_.size(), -1);
    for (size_t slot = 0; slot < bodies_.size(); ++slot) {
        BodyEntry* e = bodies_[slot].get();
        if (!e || !e->component) continue;
        const SceneObject& o = e->component->object();
        const SceneObject* parent = o.parent();
        e->parentObject = parent ? parent->id() : ObjectId{};
        e->parentBody = parent ? OwnBody(*parent) : -1;
        e->depth = 0;
        for (const SceneObject* p = parent; p; p = p->parent()) {
            ++e->depth;
            if (above[slot] < 0) above[slot] = OwnBody(*p);
        }
        sorted.push_back(static_cast<int>(slot));
    }
    std::sort(sorted.begin(), sorted.end(), [this](int a, int b) {
        const BodyEntry& x = *bodies_[a];
        const BodyEntry& y = *bodies_[b];
        return x.depth != y.depth ? x.depth < y.depth : x.seq < y.seq;
    });
    // The bodies right below each body (and the top ones) as lists in the order just sorted,
    // then walked depth first.
    std::vector<int>& firstBelow = relinkFirstBelow_;
    std::vector<int>& next = relinkNext_;
    firstBelow.assign(bodies_.size(), -1);
    next.assign(bodies_.size(), -1);
    int firstTop = -1;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        int& head = above[*it] >= 0 ? firstBelow[above[*it]] : firstTop;
        next[*it] = head;
        head = *it;
    }
    order_.clear();
    for (int slot = firstTop; slot >= 0;) {
        order_.push_back(slot);
        if (firstBelow[slot] >= 0) {
            slot = firstBelow[slot];
            continue;
        }
        while (slot >= 0 && next[slot] < 0) slot = above[slot];
        if (slot >= 0) slot = next[slot];
    }
}

}  // namespace skewer
