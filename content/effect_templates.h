#pragma once
// The game's particle effect templates and the "ParticlesManager" resource that pools them.
// The spear asks for "BloodSplat" when it skewers an enemy.

namespace skewer::content {

/// Registers the "ParticlesManager" resource template (pools: "BloodSplat", 8 instances).
void RegisterEffectTemplates();

}  // namespace skewer::content
