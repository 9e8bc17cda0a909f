#pragma once
// Yardstick: the row of distance markers that the thrown spear lands on. The markers are the
// direct children of the Yardstick's object, in child order: marker k (counting from 1) is the
// target for k bodies on the spear. When the spear lands, a copy of `finalParticles` is made on
// the reached point.
//
// Use:
//   auto& row = CreateObject("Markers", &level).AddComponent<Yardstick>();
//   for (Vec3 p : points) CreateObject("Marker", &row.object()).transform().SetPosition(p);
//   row.finalParticles = confettiTemplate;
//
// Instance is the Yardstick created last, so a scene with one per level object keeps the level
// objects inactive until one is shown (only the shown level's Yardstick is created).

#include <cstddef>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace skewer {

class Yardstick : public ComponentOf<Yardstick> {
  public:
    /// The Yardstick created last; absent once its object is destroyed.
    static inline Ref<Yardstick> Instance;

    /// Scene data: the effect template copied onto the reached marker when the spear lands.
    Ref<SceneObject> finalParticles;

    /// Returns the number of markers (direct children).
    [[nodiscard]] size_t markerCount() const { return object().childCount(); }
    /// Returns marker `index` (0-based, in child order); index must be below markerCount().
    [[nodiscard]] Transform& marker(size_t index) const {
        return object().child(index).transform();
    }

    /// Becomes Instance.
    void OnCreated() override { Instance = this; }
};

}  // namespace skewer
