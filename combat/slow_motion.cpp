/*
 * Chains tweens through completion callbacks: Pulse ramps down, waits, then ramps back, each stage
 * starting the next only if the owner still exists.
 */
#include "combat/slow_motion.h"

#include "platform/core/ref.h"
#include "platform/core/time.h"

namespace skewer::SlowMotion {

TweenHandle Ramp(SceneObject& owner, float timeScale) {
    TweenHandle ramp =
        Tweener::Value(&owner, Time::timeScale(), timeScale, kRampSeconds, [](float v) {
            Time::SetTimeScale(v);
            // At v = 0.1 the step is 0.002 s, still 50 steps per real second.
            Time::SetFixedDeltaTime(kBaseFixedStep * v);
        });
    ramp.SetIgnoreTimeScale(true);
    return ramp;
}

void Pulse(Component& owner, float holdSeconds, void (*afterwards)()) {
    Ref<Component> self = owner;
    Ramp(owner.object(), kSlowTimeScale).SetOnComplete([self, holdSeconds, afterwards] {
        Component* down = self.get();
        if (!down) return;
        // Counted in scaled time, a 0.5 s hold would last about 5 s at scale 0.1.
        Tweener::DelayedCall(&down->object(), holdSeconds, [self, afterwards] {
            Component* held = self.get();
            if (!held) return;
            TweenHandle back = Ramp(held->object(), kNormalTimeScale);
            if (afterwards) back.SetOnComplete(afterwards);
        }).SetIgnoreTimeScale(true);
    });
}

}  // namespace skewer::SlowMotion
