/*
 * Keeps entries_ sorted by order, so additions and removals find their place by binary search.
 * Outside a walk both change the vector at once. During one, removals leave null holes and
 * additions queue in pending_, so the indexes Walk uses stay put until EndWalk settles both.
 */
#include "platform/core/walk_list.h"

#include <algorithm>

#include "platform/core/component.h"

namespace skewer {
namespace {

template <class Items>
auto FindOrder(Items& items, uint64_t order) {
    return std::lower_bound(items.begin(), items.end(), order,
                            [](const auto& item, uint64_t o) { return item.order < o; });
}

}  // namespace

void WalkList::Add(uint64_t order, Component& component) {
    if (walking_)
        pending_.push_back({order, component.id()});
    else
        Insert(order, component);
}

void WalkList::Remove(uint64_t order) {
    if (walking_) {
        // A component added and removed within the same walk is dropped here, so it never joins.
        std::erase_if(pending_, [&](const Pending& p) { return p.order == order; });
        auto it = FindOrder(entries_, order);
        if (it == entries_.end() || it->order != order) return;
        // Erasing now would shift later entries under Walk's index: with the walk at index 2,
        // erasing entry 1 moves entry 3 to 2, and the next step passes over it.
        it->component = nullptr;
        holes_ = true;
        return;
    }
    auto it = FindOrder(entries_, order);
    if (it != entries_.end() && it->order == order) entries_.erase(it);
}

size_t WalkList::size() const {
    const auto present = std::count_if(entries_.begin(), entries_.end(),
                                       [](const Entry& e) { return e.component != nullptr; });
    return static_cast<size_t>(present) + pending_.size();
}

void WalkList::Insert(uint64_t order, Component& component) {
    // Components mostly become live in creation order: appending is the common case.
    if (entries_.empty() || entries_.back().order < order) {
        entries_.push_back({order, &component});
        return;
    }
    // A late arrival: with orders 1, 4 and 9 present, order 6 goes in before 9.
    auto it = FindOrder(entries_, order);
    if (it != entries_.end() && it->order == order)
        it->component = &component;
    else
        entries_.insert(it, {order, &component});
}

void WalkList::EndWalk() {
    walking_ = false;
    if (holes_) {
        std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
        holes_ = false;
    }
    // Looked up by id: a component freed before the walk ended is dropped.
    for (const Pending& p : pending_)
        if (auto* c = static_cast<Component*>(ResolveObject(p.id))) Insert(p.order, *c);
    pending_.clear();
}

}  // namespace skewer
