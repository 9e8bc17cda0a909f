#pragma once
// Camera: the viewpoint component of a scene object; the view looks along the object's forward
// axis. The renderer reads these values; the follow rig tweens the field of view.

#include "platform/core/component.h"

namespace skewer {

class Camera : public ComponentOf<Camera> {
  public:
    float fieldOfView = 60;      ///< vertical field of view, degrees
    float nearClipPlane = 0.3f;  ///< world units
    float farClipPlane = 1000;   ///< world units
};

}  // namespace skewer
