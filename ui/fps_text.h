#pragma once
// FPSText: shows the frame rate once a second of real time as "FPS : 59": the rate of the single
// frame at that moment (1 / its real duration), truncated, not an average. The measuring
// routine starts before the first frame and ends for good when the element is deactivated or
// destroyed. For development runs.
//
// Use: fps.AddComponent<FPSText>().fpsText = label;

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/text.h"

namespace skewer {

class FPSText : public ComponentOf<FPSText> {
  public:
    /// The last measured frame rate, frames per second.
    float fps = 0;
    /// Where the rate is shown (scene data).
    Ref<Text> fpsText;

    void OnStart() override;
    void OnDisabled() override;

  private:
    Routine Measure();
};

}  // namespace skewer
