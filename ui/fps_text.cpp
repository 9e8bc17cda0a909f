#include "ui/fps_text.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace skewer {

void FPSText::OnStart() {
    StartRoutine(*this, Measure());
}

void FPSText::OnDisabled() {
    // Deactivating the element ends the routine; only disabling the component does not.
    if (!object().activeInHierarchy() && Engine::HasCurrent())
        object().engine().StopRoutines(*this);
}

Routine FPSText::Measure() {
    for (;;) {
        const float frame = Time::unscaledDeltaTime();
        if (frame > 0) fps = 1 / frame;
        if (fpsText) fpsText->text = "FPS : " + std::to_string(static_cast<long long>(fps));
        co_await WaitRealSeconds{1};
    }
}

}  // namespace skewer
