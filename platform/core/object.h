#pragma once
// Object: the base of everything a Ref<T> can point at (scene objects, transforms, components,
// and engine assets such as clips). Each object gets a process-wide id made of a slot index and a
// generation; when the object is freed the slot's generation moves on, so every old id stops
// resolving. That is what lets a Ref test false after its target is gone.
//
// Copying an object gives the copy a new id: a copy is a different object.

#include <cstdint>
#include <functional>
#include <vector>

namespace skewer {

/// A generation-checked identity; the default value never resolves.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    [[nodiscard]] bool IsNull() const { return index == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
  public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }  // identity is never assigned
    virtual ~Object();

    [[nodiscard]] ObjectId id() const { return id_; }

  private:
    ObjectId id_;
};

namespace detail {
/// A slot of the process-wide table behind ids (object.cpp keeps it; slot 0 stays empty so that
/// the null id never resolves).
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
/// The table, once the first object has been made (null before).
extern const std::vector<ObjectSlot>* objectSlots;
}  // namespace detail

/// Returns the live object with this id, or nullptr when it has been freed. Inline: every Ref
/// resolves through it, thousands of times a frame.
[[nodiscard]] inline Object* ResolveObject(ObjectId id) {
    const std::vector<detail::ObjectSlot>* slots = detail::objectSlots;
    if (id.index == 0 || !slots || id.index >= slots->size()) return nullptr;
    const detail::ObjectSlot& slot = (*slots)[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

/// While a template is being copied, every Ref that takes a value notes where its id lives, and
/// forgets it again when it dies, so that references into the template can be pointed at the
/// copy afterwards (see Instantiate).
namespace detail {
struct RefRemapper;
extern RefRemapper* activeRemapper;
/// Returns the remapper of the copy in progress, or nullptr.
inline RefRemapper* ActiveRemapper() {
    return activeRemapper;
}
/// Notes a Ref's id that took a value during the copy in progress.
void NoteRef(ObjectId* where);
/// Forgets a Ref's id that dies during the copy in progress.
void ForgetRef(ObjectId* where);
}  // namespace detail

}  // namespace skewer
