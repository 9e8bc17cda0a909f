#pragma once
// ParticleTriggerBroadcaster: re-publishes how many particles of the particle system on the
// same object entered one of its trigger volumes, for code that does not own the effect.

#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/particles/particle_system.h"

namespace skewer {

class ParticleTriggerBroadcaster : public ComponentOf<ParticleTriggerBroadcaster> {
  public:
    /// Raised with the number of particles that entered (never with 0).
    CallbackList<int> TriggerEnterEvent;

    void OnEnabled() override;
    void OnParticleTrigger() override;

  private:
    Ref<ParticleSystem> ps;
    std::vector<Particle> enter;  // reused for every report
};

}  // namespace skewer
