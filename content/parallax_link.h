#pragma once
// ParallaxLink: hands the follow camera's parallax layer a drag control when the level starts,
// so that the view leans a little towards the side the player drags to.
//
// Use (the level builder: a drag control that moves its own small object within an area, and
// this link beside it):
//   auto& drag = handle.AddComponent<InfinityControl>();   // clampInArea, XY plane
//   handle.AddComponent<ParallaxLink>().control = drag;

#include "input_camera/infinity_control.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace skewer {

class ParallaxLink : public ComponentOf<ParallaxLink> {
  public:
    Ref<InfinityControl> control;

    /// Gives `control` to the camera's parallax layer.
    void OnStart() override;
};

}  // namespace skewer
