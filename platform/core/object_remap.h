#pragma once
// Internal to the template copy: while a RefRemapper lives, every Ref that is copied notes where
// its id sits; Apply() then re-points the ids that named a part of the template at the copy.

#include <unordered_map>
#include <utility>
#include <vector>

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
    std::vector<ObjectId*> copied;

  private:
    RefRemapper* previous_;
};

}  // namespace skewer::detail
