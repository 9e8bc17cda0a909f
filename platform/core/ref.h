#pragma once
// Ref<T>: a nullable, non-owning handle to an Object. It tests false once its target has been
// freed (destroyed objects are freed at the end of the frame they were destroyed in).
//
// Use:
//   Ref<SceneObject> target = npc;      // from a reference or pointer
//   if (target) target->SetActive(false);  // always test before use across frames
//
// A Ref that takes a value while a template is being copied (copied, assigned or made from a
// target, however the component's copy constructor does it) is re-pointed at the matching part
// of the copy when it pointed inside the template's tree.

#include <cstddef>
#include <type_traits>

#include "platform/core/check.h"
#include "platform/core/object.h"

namespace skewer {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& target) : id_(static_cast<const Object&>(target).id()) { Note(); }
    Ref(T* target) : id_(target ? static_cast<const Object&>(*target).id() : ObjectId{}) { Note(); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    Ref(const Ref& other) : id_(other.id_) { Note(); }
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        Note();
        return *this;
    }
    ~Ref() {
        if (detail::ActiveRemapper()) detail::ForgetRef(&id_);
    }

    /// Returns the target, or nullptr once it has been freed.
    [[nodiscard]] T* get() const { return static_cast<T*>(ResolveObject(id_)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* t = get();
        SKEWER_CHECK(t, "Ref used while it names nothing (never set, or its target was destroyed)");
        return t;
    }
    T& operator*() const { return *operator->(); }

    [[nodiscard]] ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    void Note() {
        if (detail::ActiveRemapper() && !id_.IsNull()) detail::NoteRef(&id_);
    }

    ObjectId id_;
};

}  // namespace skewer
