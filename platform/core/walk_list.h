#pragma once
// WalkList: the live components that have one every-frame hook (OnUpdate, OnLateUpdate or
// OnFixedUpdate), kept in the order they were created, and the walk that calls them. The engine
// keeps one list per hook.
//
// Use (inside the engine):
//   WalkList updates;
//   updates.Add(order, component);        // it became live
//   updates.Walk([](Component& c) { c.OnUpdate(); });
//   updates.Remove(order);                // it stopped being live
//
// While a walk runs, the list may change under it: a component removed is skipped from then on
// (even later in the same walk), and one added waits for the end of the walk, so it is first
// called by the next walk. Orders are unique per component and never reused.
//
// The list keeps raw pointers across frames: the one exception, with the animator list and the
// physics world's entries, to the rule that only a Ref outlives a frame (walking Refs would look
// every component up every frame). It is safe because the engine removes a component when it
// stops being live, and a component always stops being live before it is freed.

#include <cstdint>
#include <vector>

#include "platform/core/object.h"

namespace skewer {

class Component;

class WalkList {
  public:
    /// Adds `component`, created as number `order`; during a walk it joins when the walk ends.
    void Add(uint64_t order, Component& component);
    /// Removes the component created as number `order`; nothing happens when it is not in.
    void Remove(uint64_t order);
    /// Calls `call(component)` for each component in creation order (see the header).
    template <class Call>
    void Walk(Call&& call);

    /// Number of components in the list, those waiting to join included.
    [[nodiscard]] size_t size() const;

  private:
    struct Entry {
        uint64_t order;
        Component* component;  // null once it was removed during a walk
    };
    struct Pending {
        uint64_t order;
        ObjectId id;
    };

    void Insert(uint64_t order, Component& component);
    void EndWalk();

    std::vector<Entry> entries_;
    std::vector<Pending> pending_;  // added during the walk in progress
    bool walking_ = false;
    bool holes_ = false;  // some entries were removed during the walk in progress
};

template <class Call>
void WalkList::Walk(Call&& call) {
    walking_ = true;
    // Index walk: a call may add (to pending_) or remove (leaving a hole) at any time.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (Component* c = entries_[i].component) call(*c);
    EndWalk();
}

}  // namespace skewer
