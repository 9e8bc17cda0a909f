#pragma once
// Shield: the player's shield. A big NPC still on its feet that enters the shield's trigger
// volume is struck: it becomes a ragdoll with a dead face and is blasted away along the player's
// facing, with sound, vibration, the impact effect and a short slow motion. When the body then
// lands on an object of the "Platform" layer it shrinks away, and a copy of the game's enemy
// group takes its place, standing upright on that platform's top (whatever its height) and
// facing the player across the ground, its members coming to life one after another with the
// struck NPC's detection radius; past GameManager::kMaxEnemyGroups groups in one level the body
// shrinks away alone. Ordinary NPCs are left to the spear.
//
// Use (a scene builder; the shield's object carries the trigger collider):
//   auto& shield = shieldObject.AddComponent<Shield>();
//   shield.impactParticles = *impactObject.GetComponent<ParticleSystem>();
//
// The shield reacts in either pose, and not at all while the component is disabled (the player
// disables it when knocked over). Main thread only.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/particles/particle_system.h"

namespace skewer {

class Npc;

class Shield : public ComponentOf<Shield> {
  public:
    /// Name of the layer a struck body must land on to be replaced.
    static constexpr const char* kPlatformLayer = "Platform";
    /// The blast that throws a struck body away: force (N) and radius (units).
    static constexpr float kBlastForce = 1500;
    static constexpr float kBlastRadius = 5;
    /// Seconds of real time the slow motion holds before it ramps back.
    static constexpr float kSlowMoHoldSeconds = 0.5f;
    /// Seconds of game time a landed body takes to shrink away.
    static constexpr float kShrinkSeconds = 0.5f;
    /// Seconds of game time between the group's members coming to life.
    static constexpr float kSpawnInterval = 0.1f;

    /// Scene data: the impact effect, played in place on every strike.
    Ref<ParticleSystem> impactParticles;

    /// Strikes `npc` when it is a big NPC on its feet and the shield is enabled, as when it
    /// enters the trigger; returns whether it did.
    bool StrikeIfBig(Npc& npc);

    /// Strikes a big NPC on its feet; ignored while the component is disabled.
    void OnTriggerEnter(Collider& other) override;

  private:
    void Strike(Npc& npc);
};

}  // namespace skewer
