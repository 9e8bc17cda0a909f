#pragma once
// The game's named layers. Ragdoll bones move to "Ragdoll" when a character falls, so that the
// dead do not push the living; "Platform" is what a falling body lands on; the hero's spear and
// shield are "Weapon", which meets everything.

namespace skewer::content {

inline constexpr int kPlatformLayer = 8;
inline constexpr int kRagdollLayer = 9;
inline constexpr int kCharacterLayer = 10;
inline constexpr int kWeaponLayer = 11;

/// Names the game's layers (idempotent).
void RegisterGameLayers();
/// Sets which of the game's layers collide in the current physics world: fallen bodies pass
/// through the living and through each other, and land on platforms.
void ConfigureGameCollisions();

}  // namespace skewer::content
