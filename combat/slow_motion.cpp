#include "combat/slow_motion.h"

#include "platform/core/time.h"

namespace skewer::SlowMotion {

TweenHandle Ramp(SceneObject& owner, float timeScale) {
    TweenHandle ramp =
        Tweener::Value(&owner, Time::timeScale(), timeScale, kRampSeconds, [](float v) {
            Time::SetTimeScale(v);
            Time::SetFixedDeltaTime(kBaseFixedStep * v);
        });
    ramp.SetIgnoreTimeScale(true);
    return ramp;
}

}  // namespace skewer::SlowMotion
