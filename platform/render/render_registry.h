#pragma once
// The live drawable components, cameras and lights, in the order they became live. Components
// add themselves when enabled and leave when disabled (which also runs before destruction); the
// renderer walks these lists. Internal to render/.

#include <algorithm>
#include <vector>

#include "platform/core/ref.h"

namespace skewer {

class MeshRenderer;
class SkinnedMeshRenderer;
class Camera;
class DirectionalLight;

namespace detail {

template <class T>
class LiveList {
  public:
    void Add(T& item) { items_.emplace_back(item); }
    void Remove(T& item) {
        auto it = std::find(items_.begin(), items_.end(), Ref<T>(item));
        if (it != items_.end()) items_.erase(it);
    }
    /// Returns the first entry that still resolves, or nullptr.
    [[nodiscard]] T* first() const {
        for (const Ref<T>& r : items_)
            if (T* t = r.get()) return t;
        return nullptr;
    }
    [[nodiscard]] const std::vector<Ref<T>>& items() const { return items_; }

  private:
    std::vector<Ref<T>> items_;
};

struct RenderRegistry {
    LiveList<MeshRenderer> meshRenderers;
    LiveList<SkinnedMeshRenderer> skinnedRenderers;
    LiveList<Camera> cameras;
    LiveList<DirectionalLight> lights;
};

/// Returns the process-wide registry.
RenderRegistry& Registry();

}  // namespace detail
}  // namespace skewer
