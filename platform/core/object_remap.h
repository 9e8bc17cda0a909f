#pragma once
// Internal to the template copy: while a RefRemapper lives, every Ref that takes a value notes
// where its id sits, and a Ref that dies takes its note back (a component's copy constructor may
// copy into a vector that grows, or through temporaries); Apply() then re-points the ids that
// named a part of the template at the copy.

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/core/object.h"

namespace skewer::detail {

struct RefRemapper {
    RefRemapper();
    ~RefRemapper();
    RefRemapper(const RefRemapper&) = delete;
    RefRemapper& operator=(const RefRemapper&) = delete;

    /// Records that `from` (inside the template) became `to` (inside the copy).
    void Map(ObjectId from, ObjectId to) { map[from.index] = {from, to}; }
    /// Rewrites the noted ids and ends the copy.
    void Apply();

    std::unordered_map<uint32_t, std::pair<ObjectId, ObjectId>> map;
    std::unordered_set<ObjectId*> refs;  // ids of live Refs set during the copy

  private:
    friend void ForgetRef(ObjectId* where);
    RefRemapper* previous_;
};

}  // namespace skewer::detail
