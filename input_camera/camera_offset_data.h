#pragma once
// CameraOffsetData: carried by a camera target; says where the follow camera sits relative to
// it, where it looks, and which field of view it wants. Read every frame, so changes apply at
// once.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

class CameraOffsetData : public ComponentOf<CameraOffsetData> {
  public:
    /// Offset in the target's own axes and look offset in the camera's; false: both world axes.
    bool useLocalCoordiantes = false;
    Vec3 offset{0};          ///< camera position relative to the target, world units
    Vec3 lookOffset{0};      ///< shift added to the look direction, world units
    bool changeFov = false;  ///< tween the field of view to `newFov` when followed
    float newFov = 60;       ///< degrees
};

}  // namespace skewer
