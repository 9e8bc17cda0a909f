#pragma once
// CallbackList<Args...>: a multicast list of callbacks.
//
// Use:
//   struct Panel {
//       void Show(bool won) { /* ... */ }
//   } panel;
//   CallbackList<bool> OnLevelComplete;
//   OnLevelComplete.Add(&panel, &Panel::Show);                     // member of an object
//   auto token = OnLevelComplete.Add([](bool win) { /* ... */ });  // free callback
//   OnLevelComplete.Invoke(true);
//   OnLevelComplete.Remove(&panel, &Panel::Show);
//   OnLevelComplete.Remove(token);
//
// Subscribers run in the order they were added. Removal is by identity: the (object, member)
// pair, or the token of a free callback. Adding or removing during an invocation is safe: a
// subscriber removed during it is not called any more, one added during it first runs on the
// next invocation. A member subscriber whose object is an engine Object that has been freed is
// skipped. Invoking an empty list does nothing.
//
// Copying a list gives an empty list: subscriptions belong to one instance, never to its copies
// (a component copied from a template starts with no subscribers).

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace skewer {

/// Identifies a free callback added to a CallbackList.
struct CallbackToken {
    uint64_t value = 0;
    friend bool operator==(CallbackToken, CallbackToken) = default;
};

template <class... Args>
class CallbackList {
  public:
    CallbackList() = default;
    CallbackList(const CallbackList&) {}
    CallbackList& operator=(const CallbackList&) { return *this; }
    ~CallbackList() {
        // A subscriber may free the object that holds this list while it is being invoked.
        if (destroyed_) *destroyed_ = true;
    }

    /// Adds a free callback; returns the token that removes it.
    CallbackToken Add(std::function<void(Args...)> fn) {
        auto& e = *entries_.emplace_back(std::make_unique<Entry>());
        e.token = ++lastToken_;
        e.fn = std::move(fn);
        return {e.token};
    }

    /// Adds `(object->*member)(args...)`. The same pair may be added more than once.
    template <class C, class M>
    void Add(C* object, M member) {
        auto& e = *entries_.emplace_back(std::make_unique<Entry>());
        e.token = ++lastToken_;
        e.owner = object;
        e.member = MemberKey(member);
        if constexpr (std::is_base_of_v<Object, C>) e.ownerId = static_cast<Object*>(object)->id();
        e.fn = [object, member](Args... args) { (object->*member)(args...); };
    }

    /// Removes the first subscription of this (object, member) pair, if any.
    template <class C, class M>
    void Remove(C* object, M member) {
        const MemberBytes key = MemberKey(member);
        for (auto& e : entries_) {
            if (e->alive && e->owner == object && e->member == key) {
                Kill(*e);
                return;
            }
        }
    }

    /// Removes the free callback added under `token`.
    void Remove(CallbackToken token) {
        for (auto& e : entries_) {
            if (e->alive && e->token == token.value) {
                Kill(*e);
                return;
            }
        }
    }

    /// Removes every subscription of members of `object`.
    void RemoveAll(const void* object) {
        for (auto& e : entries_)
            if (e->alive && e->owner == object) Kill(*e);
    }

    /// Removes every subscriber.
    void Clear() {
        for (auto& e : entries_) Kill(*e);
    }

    /// Runs every subscriber in the order added.
    void Invoke(Args... args) {
        const size_t count = entries_.size();
        bool destroyed = false;
        bool* outer = destroyed_;
        destroyed_ = &destroyed;
        ++depth_;
        for (size_t i = 0; i < count; ++i) {
            // Entries live on the heap, so one added meanwhile cannot move the one running.
            Entry& e = *entries_[i];
            if (!e.alive) continue;
            if (!e.ownerId.IsNull() && !ResolveObject(e.ownerId)) continue;
            e.fn(args...);
            if (destroyed) {  // the list itself is gone: touch nothing more
                if (outer) *outer = true;
                return;
            }
        }
        destroyed_ = outer;
        if (--depth_ == 0 && dead_ > 0) Compact();
    }

    [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()) - dead_; }
    [[nodiscard]] bool HasSubscribers() const { return Count() > 0; }

  private:
    using MemberBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    template <class M>
    static MemberBytes MemberKey(M member) {
        MemberBytes bytes{};
        static_assert(sizeof(M) <= sizeof(MemberBytes));
        std::memcpy(bytes.data(), &member, sizeof(M));
        return bytes;
    }

    struct Entry {
        uint64_t token = 0;
        const void* owner = nullptr;
        MemberBytes member{};
        ObjectId ownerId;
        std::function<void(Args...)> fn;
        bool alive = true;
    };

    void Kill(Entry& e) {
        if (!e.alive) return;
        e.alive = false;
        ++dead_;
        if (depth_ == 0) Compact();
    }

    void Compact() {
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
        dead_ = 0;
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t lastToken_ = 0;
    int depth_ = 0;
    int dead_ = 0;
    bool* destroyed_ = nullptr;  // set while an invocation runs
};

}  // namespace skewer
