// PhysicsWorld::Backend: reading contact and trigger pairs from Bullet's manifolds, comparing
// them with the previous step's, and dispatching the reports.
#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet/backend.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

using namespace bullet;

namespace {

// Solid colliders touch from this far apart (m), which keeps a resting contact from flickering;
// triggers must overlap.
constexpr float kTouchDistance = 0.01f;

// The collider that entered first sits in the high half, so sorting by key orders pairs by that
// collider, then by the other. Sequence numbers 3 and 7 give 0x0000000300000007; a shift by 32 and
// a truncating cast get them back. The widening cast must come before the shift, since shifting a
// 32-bit value by 32 is undefined.
uint64_t PairKey(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(low) << 32) | high;
}

}  // namespace

// Turns a Bullet object and a contact's child index into a collider slot. A collider's own object
// carries its slot directly; a body's object goes through its list of children. Returns -1 when
// the body has no entry or no children.
int PhysicsWorld::Backend::ColliderSlotOf(const btCollisionObject& o, int childIndex) const {
    const int slot = o.getUserIndex2();
    if (o.getUserIndex() == kColliderObject) return slot;
    const BodyEntry* e = bodies_[slot].get();
    if (!e || e->children.empty()) return -1;
    // With one child, or an index outside the list such as -1, the first child stands for the
    // body.
    if (e->children.size() > 1 && childIndex >= 0 &&
        childIndex < static_cast<int>(e->children.size()))
        return e->children[static_cast<size_t>(childIndex)];
    return e->children[0];
}

// Slots are reused, so a slot alone can't identify a collider across steps. If a pair recorded
// slot 4 with seq 9 and slot 4 now holds seq 15, the result is null. A null component means the
// collider was removed but its entry still waits for the flush.
ColliderEntry* PhysicsWorld::Backend::LiveCollider(int slot, uint32_t seq) const {
    ColliderEntry* c = colliders_[static_cast<size_t>(slot)].get();
    return (c && c->seq == seq && c->component) ? c : nullptr;
}

// A collider without a body never counts as awake, so a sleeping body resting on static ground
// gives no stay reports.
bool PhysicsWorld::Backend::Awake(const ColliderEntry& c) const {
    if (c.body < 0) return false;
    const BodyEntry* e = bodies_[static_cast<size_t>(c.body)].get();
    return e && e->body && e->body->isActive();
}

// Fills current_ with one record per touching collider pair, sorted by key with no key repeated;
// DiffPairs relies on both.
void PhysicsWorld::Backend::CollectPairs() {
    rawPoints_.clear();
    groups_.clear();
    // A side's collider depends on the point only for a body made of several.
    auto fixedSlot = [this](const btCollisionObject& o) {
        if (o.getUserIndex() == kColliderObject) return o.getUserIndex2();
        const BodyEntry& e = *bodies_[static_cast<size_t>(o.getUserIndex2())];
        // -2 means "look it up for each point", apart from the -1 that ColliderSlotOf returns for
        // no collider. A body without children also lands here, and its points are then skipped.
        return e.children.size() == 1 ? e.children[0] : -2;
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject& o0 = *m->getBody0();
        const btCollisionObject& o1 = *m->getBody1();
        const int fixed0 = fixedSlot(o0), fixed1 = fixedSlot(o1);
        // Groups don't reach across manifolds: the first accepted point of each one opens a new
        // group even if the key matches the last.
        const auto groupStart = groups_.size();
        for (int p = 0; p < count; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            const int s0 = fixed0 != -2 ? fixed0 : ColliderSlotOf(o0, pt.m_index0);
            const int s1 = fixed1 != -2 ? fixed1 : ColliderSlotOf(o1, pt.m_index1);
            if (s0 < 0 || s1 < 0 || s0 == s1) continue;
            const ColliderEntry& c0 = *colliders_[static_cast<size_t>(s0)];
            const ColliderEntry& c1 = *colliders_[static_cast<size_t>(s1)];
            const bool trigger = c0.trigger || c1.trigger;
            // Negative distance is penetration. At 0.005 a solid pair touches but a trigger pair
            // does not.
            if (pt.getDistance() >= (trigger ? 0.0f : kTouchDistance)) continue;
            // Bullet's normal points from object 1 towards object 0; the pair's first side is
            // the collider that entered the world first.
            const bool flip = c0.seq > c1.seq;
            const uint64_t key = flip ? PairKey(c1.seq, c0.seq) : PairKey(c0.seq, c1.seq);
            const Vec3 normal = ToVec(pt.m_normalWorldOnB);
            const Vec3 point =
                (ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f;
            // On a body of several colliders the key can change from point to point, so one
            // manifold may open several groups, even repeated ones for the same pair. Each group
            // covers an unbroken run of rawPoints_.
            if (groups_.size() == groupStart || groups_.back().key != key) {
                groups_.push_back({key, flip ? s1 : s0, flip ? s0 : s1,
                                   static_cast<uint32_t>(rawPoints_.size()), 0, trigger});
            }
            // Either way round, the stored normal points towards side a.
            rawPoints_.push_back({point, flip ? -normal : normal, pt.getDistance()});
            ++groups_.back().count;
        }
    }
    // Pairs in order of their ids; groups of one pair keep the manifold order.
    std::sort(groups_.begin(), groups_.end(), [](const PointGroup& x, const PointGroup& y) {
        // std::sort isn't stable, so the start index breaks ties.
        return x.key != y.key ? x.key < y.key : x.begin < y.begin;
    });
    current_.clear();
    points_.clear();
    for (size_t i = 0; i < groups_.size();) {
        size_t end = i + 1;
        while (end < groups_.size() && groups_[end].key == groups_[i].key) ++end;
        const PointGroup& g = groups_[i];
        // A pair with a single group refers straight to its run in rawPoints_, without copying.
        PairRecord pair{g.key, g.a, g.b, g.begin, g.count, g.trigger, false};
        if (end - i > 1) {  // one pair in several manifolds: its points side by side
            pair.merged = true;
            // Runs of 2 and 3 points from separate places become 5 neighbouring entries in
            // points_, which one span can cover.
            pair.pointBegin = static_cast<uint32_t>(points_.size());
            pair.pointCount = 0;
            for (size_t k = i; k < end; ++k) {
                points_.insert(points_.end(), rawPoints_.begin() + groups_[k].begin,
                               rawPoints_.begin() + groups_[k].begin + groups_[k].count);
                pair.pointCount += groups_[k].count;
            }
        }
        current_.push_back(pair);
        i = end;
    }
}

// Walks two lists sorted by key in step. Previous keys {3, 5} against current {5, 8} give End 3,
// Stay 5, Begin 8.
void PhysicsWorld::Backend::DiffPairs() {
    events_.clear();
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
            // Ended; a pair whose collider has left the world ends without a report.
            const PairRecord& p = previous_[i++];
            if (LiveCollider(p.a, static_cast<uint32_t>(p.key >> 32)) &&
                LiveCollider(p.b, static_cast<uint32_t>(p.key)))
                events_.push_back({EventType::End, p});
        } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
            events_.push_back({EventType::Begin, current_[j++]});
        } else {
            events_.push_back({EventType::Stay, current_[j++]});
            ++i;
        }
    }
    // This step's pairs become the next comparison's baseline; the other buffer is cleared and
    // refilled by CollectPairs.
    std::swap(previous_, current_);
}

void PhysicsWorld::Backend::Dispatch() {
    // While this is set Flush returns at once, so entries removed by a callback stay allocated and
    // their slots aren't handed out again until dispatching is over.
    dispatching_ = true;
    for (const Event& ev : events_) DispatchEvent(ev);
    dispatching_ = false;
}

void PhysicsWorld::Backend::DispatchEvent(const Event& ev) {
    const ColliderEntry* a = LiveCollider(ev.pair.a, static_cast<uint32_t>(ev.pair.key >> 32));
    const ColliderEntry* b = LiveCollider(ev.pair.b, static_cast<uint32_t>(ev.pair.key));
    if (!a || !b) return;
    if (ev.type == EventType::Stay && !Awake(*a) && !Awake(*b)) return;  // nothing moves
    // False means a collider of the pair has gone, so the other side isn't told either.
    if (!Deliver(ev, /*sideA=*/true)) return;
    (void)Deliver(ev, /*sideA=*/false);
}

bool PhysicsWorld::Backend::Deliver(const Event& ev, bool sideA) {
    const uint32_t seqA = static_cast<uint32_t>(ev.pair.key >> 32);
    const uint32_t seqB = static_cast<uint32_t>(ev.pair.key);
    const ColliderEntry* self = LiveCollider(sideA ? ev.pair.a : ev.pair.b, sideA ? seqA : seqB);
    const ColliderEntry* other = LiveCollider(sideA ? ev.pair.b : ev.pair.a, sideA ? seqB : seqA);
    if (!self || !other) return false;

    // The points as seen from this side (the pair stores them as seen from side a).
    std::span<const ContactPoint> contacts;
    // An End event carries the previous step's record, whose point range refers to buffers
    // refilled since; its contacts stay empty.
    if (ev.type != EventType::End) {
        const auto& buffer = ev.pair.merged ? points_ : rawPoints_;
        contacts = {buffer.data() + ev.pair.pointBegin, ev.pair.pointCount};
        if (!sideA) {
            // Flipped in a copy, because the stored points belong to side a's view. The span is
            // only a view: the next delivery to a side b overwrites this buffer.
            flipped_.assign(contacts.begin(), contacts.end());
            for (ContactPoint& p : flipped_) p.normal = -p.normal;
            contacts = flipped_;
        }
    }
    auto velocityOf = [this](const ColliderEntry& c) {
        return c.body >= 0 ? bodies_[static_cast<size_t>(c.body)]->stepVelocity : Vec3(0);
    };
    // Captures by reference, so calling it again after self and other are refreshed gives an
    // up-to-date record.
    auto record = [&] {
        Collision col;
        col.collider = other->component;
        col.rigidbody = AttachedBody(*other);
        col.object = col.rigidbody ? &col.rigidbody->object() : &other->component->object();
        col.thisCollider = self->component;
        col.contacts = contacts;
        // A body falling at (0, -3, 0) onto static ground sees (0, -3, 0), while the ground's side
        // sees (0, 3, 0).
        col.relativeVelocity = velocityOf(*self) - velocityOf(*other);
        return col;
    };
    Collision col = record();

    // Receivers: the collider's object, then its body's object.
    SceneObject* receivers[2] = {&self->component->object(), nullptr};
    // When the body sits on the collider's own object it isn't listed again, or its components
    // would get the report twice.
    if (Rigidbody* body = AttachedBody(*self); body && &body->object() != receivers[0])
        receivers[1] = &body->object();
    // Ids rather than pointers, since a callback may destroy either object before its turn.
    const ObjectId receiverIds[2] = {receivers[0]->id(),
                                     receivers[1] ? receivers[1]->id() : ObjectId{}};

    // A report may change anything; each change bumps mutations_, and then both sides and the
    // receiver are checked again before the next callback.
    uint64_t seen = mutations_;
    auto stillThere = [&] {
        if (mutations_ == seen) return true;
        seen = mutations_;
        self = LiveCollider(sideA ? ev.pair.a : ev.pair.b, sideA ? seqA : seqB);
        other = LiveCollider(sideA ? ev.pair.b : ev.pair.a, sideA ? seqB : seqA);
        if (!self || !other) return false;
        col = record();
        return true;
    };
    for (int r = 0; r < 2; ++r) {
        if (receiverIds[r].IsNull()) continue;
        if (!stillThere()) return false;
        auto* target = static_cast<SceneObject*>(ResolveObject(receiverIds[r]));
        if (!target || !target->activeInHierarchy()) continue;
        // The component list is fixed before the first callback: components added meanwhile miss
        // this report, and destroyed ones no longer resolve.
        targets_.clear();
        for (size_t i = 0; i < target->componentCount(); ++i)
            targets_.push_back(target->component(i).id());
        for (size_t i = 0; i < targets_.size(); ++i) {
            if (mutations_ != seen) {
                if (!stillThere()) return false;
                target = static_cast<SceneObject*>(ResolveObject(receiverIds[r]));
                // Leaves only this receiver; the body's object may still get its report.
                if (!target || !target->activeInHierarchy()) break;
            }
            auto* c = static_cast<Component*>(ResolveObject(targets_[i]));
            if (!c) continue;
            if (ev.pair.trigger) {
                Collider& o = *other->component;
                if (ev.type == EventType::Begin)
                    c->OnTriggerEnter(o);
                else if (ev.type == EventType::Stay)
                    c->OnTriggerStay(o);
                else
                    c->OnTriggerExit(o);
            } else {
                if (ev.type == EventType::Begin)
                    c->OnContactBegin(col);
                else if (ev.type == EventType::Stay)
                    c->OnContactStay(col);
                else
                    c->OnContactEnd(col);
            }
        }
    }
    // Also true when receivers were missing or inactive: only a lost collider stops the report to
    // the other side.
    return true;
}

}  // namespace skewer
