#pragma once
// What the game benchmarks share: the game played headless at the fixed 1/60 s frame, with the
// services outside the engine that a run installs (as the game-session tests do), and a watch
// on the game that tells which frames had a capture, a strike or a throw in them.
//
// Use:
//   OutsideServices outside;                  // first: the engine's objects reach these
//   GameSession session({.autoplay = true});  // or content built from LevelDesc values
//   EngineServices services({}, nullptr);
//   Engine engine({.seed = 1, .fixedFrameTime = kFrameSeconds});
//   services.Register(engine);
//   session.Start(engine, services);
//   RunUntil(engine, [] { return LevelStarted(); });
//   CombatWatch watch(engine, services.physics, services.particles);
//   engine.Frame(); if (watch.Check(engine)) ...   // something happened this frame

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_services.h"
#include "app/game_session.h"
#include "content/game_kit.h"
#include "content/game_scenes.h"
#include "content/level_desc.h"
#include "platform/audio/audio_library.h"
#include "platform/core/engine.h"
#include "platform/core/frame_service.h"
#include "platform/core/ref.h"
#include "platform/files/temp_folder.h"
#include "platform/input/input.h"
#include "platform/render/render_assets.h"

namespace benchmark {
class State;
}

namespace skewer {
class Npc;
class PhysicsWorld;
class ParticleWorld;
class Spear;
class GameManager;
class PlayerController;
}  // namespace skewer

namespace skewer::bench {

/// Seconds of game time in one benchmark frame.
inline constexpr float kFrameSeconds = 1.0f / 60;

/// Installs the services outside the engine for one benchmark (a prefs store in a temporary
/// folder, recording analytics and phone bridge, the offline social SDK) with the level flow's
/// process-wide values reset; removes them and the folder again.
class OutsideServices {
  public:
    OutsideServices();
    ~OutsideServices();
    OutsideServices(const OutsideServices&) = delete;
    OutsideServices& operator=(const OutsideServices&) = delete;

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_.path(); }

  private:
    TempFolder folder_{"skewer-bench"};
};

/// The busiest shipped level opened headless as the game plays it (start scene, game scene,
/// the first frames of the level), the set-up the level benchmarks share. Members are declared
/// in the order they must be made; check error() before use.
class BusiestLevelGame {
  public:
    /// Opens the level; `autoplay` puts the built-in player at the pointer.
    explicit BusiestLevelGame(bool autoplay);

    /// Why the level could not be started; empty when it runs.
    [[nodiscard]] const std::string& error() const { return error_; }

    OutsideServices outside;
    app::GameSession session;
    EngineServices services{{}, nullptr};
    Engine engine{{.seed = 1, .fixedFrameTime = kFrameSeconds}};

  private:
    std::string error_;
};

/// One level built in code, opened headless as the game plays it (start scene, game scene, the
/// level under way), optionally with a pointer source of the benchmark's own. With `screens`
/// the user interface is built too and its play button pressed, so the level runs under the
/// in-game screen; without, there are no screens. Members are declared in the order they must
/// be made; check error() before use.
class CodeLevelGame {
  public:
    explicit CodeLevelGame(content::LevelDesc level, std::unique_ptr<PointerSource> pointer = {},
                           bool screens = false);

    /// Why the level could not be started; empty when it runs.
    [[nodiscard]] const std::string& error() const { return error_; }

    OutsideServices outside;
    RenderAssets assets;
    AudioLibrary sounds;
    content::GameKit kit;
    content::GameContent content;
    EngineServices services{{}, nullptr};
    Engine engine{{.seed = 1, .fixedFrameTime = kFrameSeconds}};

  private:
    std::string error_;
};

/// Runs one frame of a benchmark's timed loop. Kept out of line, so that an instruction count
/// can be taken of the timed frames alone, the same frames in every run:
///   SKEWER_BENCH_FRAMES=2000 valgrind --tool=callgrind \
///       --toggle-collect='skewer::bench::TimedFrame*' build/skewer-bench --benchmark_filter=...
[[gnu::noinline]] void TimedFrame(Engine& engine);
/// Frames that the level benchmarks run in their first iteration, after which they stop with
/// an error instead of timing anything: SKEWER_BENCH_FRAMES, 0 (time as usual) when unset.
[[nodiscard]] int FixedFrames();
/// When FixedFrames() is set, ends the benchmark (an error saying why) and returns true.
bool EndFixedFrames(benchmark::State& state);
/// Runs frames until `done` holds after one, at most `maxFrames`; returns whether it held.
bool RunUntil(Engine& engine, const std::function<bool()>& done, int maxFrames = 60 * 60);
/// True once the level of a game scene other than `previous`'s is under way (its player has
/// started, and nothing stands between it and the first press).
[[nodiscard]] bool LevelStarted(const Ref<GameManager>& previous = {});
/// Reloads the game scene for the same level, as the retry button does, and runs frames until
/// the new level is under way; returns whether it came.
bool Replay(Engine& engine);

/// Runs one frame of `engine` per iteration of `state` while the hero runs its path; when it
/// has reached the end, the level is reloaded outside the timing and `ready` brings it back to
/// what is measured (false: it could not; the benchmark ends with `what` as its error).
/// Returns the heap allocations of the frames after which `counted` held.
uint64_t TimeFramesAlongThePath(benchmark::State& state, Engine& engine,
                                const std::function<bool()>& ready,
                                const std::function<bool()>& counted, const char* what);

/// Returns the shipped levels (assets/levels), in play order; empty when none loads.
[[nodiscard]] std::vector<content::LevelDesc> ShippedLevels();
/// Returns the index of the level with the most NPCs (the earliest of equals), or 0.
[[nodiscard]] size_t BusiestLevel(const std::vector<content::LevelDesc>& levels);

/// Watches one level being played and tells, after each frame, whether something happened in
/// it: an NPC turned ragdoll (skewered or struck), a body was fixed on the spear, the hero
/// stopped (end of the path or knocked over), the level ended, or anything entered or left the
/// world (a root object, a body or collider, a particle system: an enemy group, its members
/// waking, the thrown spear's carrier, effects). The frames after such a frame count too, up to
/// and with the first one that runs a physics step: new components start in the next frame, and
/// the physics world takes in what changed at its next step; so do the first frames of the
/// watch, as the level has just come into the world. Watch a new level with a new
/// CombatWatch; it counts the physics steps as a frame service of the engine while it lives.
class CombatWatch final : public FrameService {
  public:
    /// Starts watching the level of the current GameManager and PlayerController.
    CombatWatch(Engine& engine, const PhysicsWorld& physics, const ParticleWorld& particles);
    ~CombatWatch() override;
    CombatWatch(const CombatWatch&) = delete;
    CombatWatch& operator=(const CombatWatch&) = delete;

    /// Returns whether anything of the above happened since the last call (or the start).
    bool Check();
    /// True once the level has ended (won or lost).
    [[nodiscard]] bool levelOver() const { return levelOver_; }

    void OnPhysicsStep(float) override { ++steps_; }

  private:
    struct State {
        size_t roots = 0;
        int bodies = 0;
        int colliders = 0;
        size_t particleSystems = 0;
        int ragdolls = 0;
        bool playerEnabled = false;
        friend bool operator==(const State&, const State&) = default;
    };
    [[nodiscard]] State Read();
    void OnCaptured(Npc& npc);
    void OnLevelComplete(bool win);

    Engine& engine_;
    const PhysicsWorld& physics_;
    const ParticleWorld& particles_;
    Ref<GameManager> game_;
    Ref<PlayerController> player_;
    Ref<Spear> spear_;
    std::vector<Ref<Npc>> npcs_;  // every NPC of the level, group members once made
    std::vector<Npc*> found_;     // reused while looking for new ones
    State last_;
    bool happened_ = false;
    bool settling_ = true;  // something happened (the level began) and no step has run since
    uint64_t steps_ = 0;
    uint64_t stepsSeen_ = 0;
    bool levelOver_ = false;
};

}  // namespace skewer::bench
