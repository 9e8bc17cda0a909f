#pragma once
// The game's named layers. Ragdoll bones move to "Ragdoll" when a character falls, so that the
// dead do not push the living; "Platform" is what a falling body lands on.

namespace skewer::content {

inline constexpr int kPlatformLayer = 8;
inline constexpr int kRagdollLayer = 9;
inline constexpr int kCharacterLayer = 10;

/// Names the game's layers (idempotent).
void RegisterGameLayers();

}  // namespace skewer::content
