/*
 * Hands out object ids from a table of slots and re-points references after a template copy.
 * Constructing an object takes a slot, and destroying it frees the slot for reuse under the next
 * generation. Remappers form a stack headed by activeRemapper, so copies may nest.
 */
#include "platform/core/object.h"

#include <vector>

#include "platform/core/object_remap.h"

namespace skewer {

namespace detail {
constinit const std::vector<ObjectSlot>* objectSlots = nullptr;
}  // namespace detail

namespace {

using detail::ObjectSlot;

// Slot 0 stays empty so that the null id never resolves.
struct Registry {
    std::vector<ObjectSlot> slots{ObjectSlot{}};
    std::vector<uint32_t> free;
};

Registry& Slots() {
    static Registry registry;
    // Points at the vector itself, not its elements, so it stays valid when the slots reallocate.
    detail::objectSlots = &registry.slots;
    return registry;
}

ObjectId Allocate(Object* object) {
    Registry& r = Slots();
    uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = object;
    return {index, r.slots[index].generation};
}

void Release(ObjectId id) {
    Registry& r = Slots();
    ObjectSlot& slot = r.slots[id.index];
    slot.object = nullptr;
    // If slot 5 was at generation 1, its next object gets {5, 2} and an old {5, 1} no longer
    // matches.
    ++slot.generation;
    r.free.push_back(id.index);
}

}  // namespace

Object::Object() : id_(Allocate(this)) {}
Object::Object(const Object&) : id_(Allocate(this)) {}
Object::~Object() {
    Release(id_);
}

namespace detail {

RefRemapper* activeRemapper = nullptr;

void NoteRef(ObjectId* where) {
    activeRemapper->refs.insert(where);
}

void ForgetRef(ObjectId* where) {
    // A copy may start inside another one's copy constructor: the Ref may be noted by either.
    for (RefRemapper* r = activeRemapper; r; r = r->previous_) r->refs.erase(where);
}

RefRemapper::RefRemapper() : previous_(activeRemapper) {
    activeRemapper = this;
}

RefRemapper::~RefRemapper() {
    activeRemapper = previous_;
}

void RefRemapper::Apply() {
    activeRemapper = previous_;
    for (ObjectId* id : refs) {
        auto it = map.find(id->index);
        // The map is keyed by index alone, so the generation is compared too; ids from outside the
        // template stay unchanged.
        if (it != map.end() && it->second.first == *id) *id = it->second.second;
    }
    refs.clear();
}

}  // namespace detail
}  // namespace skewer
