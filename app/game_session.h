#pragma once
// GameSession: the game as one run plays it: the level files loaded and checked, the meshes,
// materials and sounds made, both scenes registered, and, for an autoplay run, the built-in
// player at the pointer; the result line of every level that ends goes to `results`.
//
// Use (the executable; tests do the same headless):
//   GameSession session({.content = levels, .seed = 1, .autoplay = true, .maxResults = 3,
//                        .results = &std::cout});
//   if (!session.Load(std::cerr)) return 3;      // no level can be played
//   EngineServices services({}, /*window=*/nullptr);
//   Engine engine({.seed = 1, .fixedFrameTime = 1 / 60.f});
//   services.Register(engine);
//   session.Start(engine, services);              // opens the start scene
//   while (!session.done()) engine.Frame();
//
// The session must outlive the engine's scenes (the scene builders read its content).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "app/engine_services.h"
#include "app/level_results.h"
#include "content/game_kit.h"
#include "content/game_scenes.h"
#include "content/user_interface.h"
#include "platform/audio/audio_library.h"
#include "platform/core/engine.h"
#include "platform/render/render_assets.h"

namespace skewer::app {

struct GameSessionSettings {
    std::filesystem::path content;  ///< the folder of the level files to play
    uint64_t seed = 1;              ///< varies the synthesised sounds and the autoplay's slips
    bool autoplay = false;          ///< the built-in player holds the pointer
    /// Slips of the built-in player (see AutoplaySettings): a little, so that a retry of a lost
    /// level is played differently.
    float autoplayJitter = 0.2f;
    bool screens = true;  ///< the user interface: menus, win and lose screens, fades
    int maxResults = 0;   ///< > 0: done() after this many level results
    std::ostream* results = nullptr;
    bool gameTime = false;  ///< result lines end with the level's seconds of game time
};

class GameSession {
  public:
    explicit GameSession(GameSessionSettings settings);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Loads the level files, logging each fault of a skipped file as an error; with no
    /// playable level writes one line saying so (with the first fault) to `errors` and returns
    /// false.
    [[nodiscard]] bool Load(std::ostream& errors);
    /// Makes the assets, registers the scenes, installs the autoplay and the result lines,
    /// and opens the start scene. Load must have succeeded.
    void Start(Engine& engine, EngineServices& services);

    /// True once maxResults level results have been written.
    [[nodiscard]] bool done() const { return results_.done(); }
    /// Level results after which done() turns true; 0: none.
    [[nodiscard]] int maxResults() const { return settings_.maxResults; }
    [[nodiscard]] const LevelResults& results() const { return results_; }
    [[nodiscard]] size_t levelCount() const { return levels_.size(); }
    /// The levels Load found playable, in play order.
    [[nodiscard]] const std::vector<content::LevelDesc>& levels() const { return levels_; }
    /// Replaces the levels in play (at least one); the next load of the game scene builds them.
    void ReplaceLevels(std::vector<content::LevelDesc> levels);
    /// The folder Load read the level files from.
    [[nodiscard]] const std::filesystem::path& contentFolder() const { return folder_; }
    [[nodiscard]] RenderAssets& assets() { return assets_; }

  private:
    GameSessionSettings settings_;
    std::filesystem::path folder_;
    std::vector<content::LevelDesc> levels_;
    RenderAssets assets_;
    AudioLibrary sounds_;
    std::optional<content::GameKit> kit_;
    std::optional<content::GameContent> content_;
    content::UiSounds uiSounds_;
    LevelResults results_;
};

}  // namespace skewer::app
