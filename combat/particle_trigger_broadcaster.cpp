/*
 * Forwards a particle system's trigger reports: OnEnabled looks the system up, and
 * OnParticleTrigger collects the entering particles and tells subscribers their count if it is
 * above zero.
 */
#include "combat/particle_trigger_broadcaster.h"

#include "platform/core/scene_object.h"

namespace skewer {

void ParticleTriggerBroadcaster::OnEnabled() {
    ps = object().GetComponent<ParticleSystem>();
}

void ParticleTriggerBroadcaster::OnParticleTrigger() {
    ParticleSystem* system = ps.get();
    if (!system) return;
    const int count = system->GetEnteringParticles(enter);
    if (count > 0 && TriggerEnterEvent.HasSubscribers()) TriggerEnterEvent.Invoke(count);
}

}  // namespace skewer
