#pragma once
// The test arena shown until the game scenes are assembled: a platform, characters from the
// humanoid template standing, running and falling as ragdolls, and blood bursts, under the
// follow camera's light. Its director logs what happens, so a headless run says what it did.

namespace skewer {

class RenderAssets;

/// Registers the arena as scene 0.
void RegisterArenaScene(RenderAssets& assets);
/// Registers the arena and loads it: what a run plays until the game scenes are assembled.
void PlayArena(RenderAssets& assets);

}  // namespace skewer
