#pragma once
// BatchBuckets: the draw list's items grouped by batch key as they are collected, so that a
// frame needs no sort: walking the buckets in key order gives every key's items in the order
// they came, as sorting by (key, order of collection) would. Buckets and their room are kept
// from frame to frame, so a frame with no key it has not seen before allocates nothing.
//
// Use:
//   buckets.Clear();                       // start of the frame
//   buckets.Add(key, itemIndex);           // while collecting
//   buckets.ForEach([&](uint64_t key, std::span<const uint32_t> items) { /* a batch */ });

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace skewer::detail {

class BatchBuckets {
  public:
    /// Empties every bucket (keeping them and their room).
    void Clear() {
        for (Bucket& b : buckets_) b.items.clear();
    }

    /// Puts item `index` last in the bucket of `key`.
    void Add(uint64_t key, uint32_t index) {
        if (last_ >= buckets_.size() || buckets_[last_].key != key) {
            auto [it, added] = byKey_.try_emplace(key, static_cast<uint32_t>(buckets_.size()));
            if (added) {
                buckets_.push_back({key, {}});
                const auto at = std::lower_bound(
                    order_.begin(), order_.end(), key,
                    [this](uint32_t b, uint64_t k) { return buckets_[b].key < k; });
                order_.insert(at, it->second);
            }
            last_ = it->second;
        }
        buckets_[last_].items.push_back(index);
    }

    /// Calls `f(key, items)` for every bucket with items, in key order.
    template <class F>
    void ForEach(F&& f) const {
        for (uint32_t b : order_)
            if (!buckets_[b].items.empty()) f(buckets_[b].key, std::span(buckets_[b].items));
    }

  private:
    struct Bucket {
        uint64_t key;
        std::vector<uint32_t> items;
    };
    std::vector<Bucket> buckets_;
    std::unordered_map<uint64_t, uint32_t> byKey_;
    std::vector<uint32_t> order_;  // bucket indices by key
    size_t last_ = 0;              // the bucket of the last item added
};

}  // namespace skewer::detail
