#pragma once
// The game's two scenes, assembled from the level files:
// - scene 0, "Start": the persistent singletons (progress, sound with its effect and music
//   sources, vibration setting, analytics and social SDK) and the user interface; its
//   LevelManager asks for the game scene on the first start of the process;
// - scene 1, "Game": the light, the camera rig, GameManager with the game's sound clips and the
//   enemy-group template, and the level object of the level to be played (the saved level
//   number's place in the cycle of level files), built anew at every load of the scene.
//
// Use (the executable, or a test):
//   GameKit kit(assets, AddEffectClips(library, seed));
//   GameContent content{.kit = kit, .levels = loaded.levels};
//   RegisterGameScenes(content);          // content must outlive the engine's scenes
//   engine.scenes().Load(0);

#include <functional>
#include <vector>

#include "content/game_kit.h"
#include "content/level_desc.h"

namespace skewer::content {

inline constexpr int kStartScene = 0;
inline constexpr int kGameScene = 1;
/// Effect sources of the SoundManager: as many effects can sound at once.
inline constexpr int kEffectSources = 6;

struct GameContent {
    GameKit& kit;
    std::vector<LevelDesc> levels;  ///< at least one, in play order
    /// Loops on the music source from the start; none: no music.
    Ref<AudioClip> music;
    /// Builds the user interface into the start scene; none: a run without screens.
    std::function<void()> buildUserInterface;
};

/// Registers both scenes with the current engine.
void RegisterGameScenes(const GameContent& content);

/// Builds the start scene's objects into the open scene (what scene 0 runs).
void BuildStartScene(const GameContent& content);
/// Builds the game scene's objects into the open scene (what scene 1 runs).
void BuildGameScene(const GameContent& content);

}  // namespace skewer::content
