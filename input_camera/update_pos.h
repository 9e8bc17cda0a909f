#pragma once
// UpdatePos: copies another object's world position and rotation every frame, after all motion.
// With no live target the object stays where it is.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace skewer {

class UpdatePos : public ComponentOf<UpdatePos> {
  public:
    Ref<Transform> targetTransform;  ///< the object to copy

    void OnLateUpdate() override;
};

}  // namespace skewer
