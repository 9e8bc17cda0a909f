#include "bench/headless_game.h"

#include <benchmark/benchmark.h>
#include <sstream>

#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "bench/alloc_counter.h"
#include "combat/npc.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_activator.h"
#include "combat/spear.h"
#include "content/level_file.h"
#include "content/level_start_gate.h"
#include "content/user_interface.h"
#include "level_flow/android_vibration_plugin.h"
#include "level_flow/game_manager.h"
#include "level_flow/haptic_feedback.h"
#include "level_flow/level_manager.h"
#include "platform/audio/effect_clips.h"
#include "platform/core/application.h"
#include "platform/host/desktop/desktop_roots.h"
#include "platform/particles/particle_world.h"
#include "platform/physics/physics_world.h"
#include "platform/services/desktop/desktop_social_sdk.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_phone_bridge.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/button.h"
#include "ui/ui_manager.h"

namespace skewer::bench {
namespace {

// Puts the level flow's process-wide values back to their process-start state.
void ResetLevelFlowStatics() {
    LevelManager::ResetForTests();
    AndroidVibrationPlugin::ResetForTests();
    HapticFeedback::vibrator.reset();
    Application::SetDevelopmentRun(false);
}

}  // namespace

void TimedFrame(Engine& engine) {
    engine.Frame();
}

// The statics are reset first, so nothing from an earlier game in the same process carries over.
// Preferences go to the temporary folder, or stay in memory when its path is empty.
OutsideServices::OutsideServices() {
    ResetLevelFlowStatics();
    PrefsStore::Install(folder_.path().empty()
                            ? std::make_unique<PrefsStore>(PrefsStore::InMemory())
                            : std::make_unique<PrefsStore>(folder_.path()));
    AnalyticsService::Install(std::make_unique<RecordingAnalytics>());
    PhoneBridge::Install(std::make_unique<RecordingPhoneBridge>());
    SocialSdk::Install(std::make_unique<DesktopSocialSdk>());
}

OutsideServices::~OutsideServices() {
    PrefsStore::Install(nullptr);
    AnalyticsService::Install(nullptr);
    PhoneBridge::Install(nullptr);
    SocialSdk::Install(nullptr);
    ResetLevelFlowStatics();
}

// Steps a frame before each question, so done is not asked about the state before the first frame,
// and a condition that already holds still costs one frame. False means maxFrames passed without
// it.
bool RunUntil(Engine& engine, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine.Frame();
        if (done()) return true;
    }
    return false;
}

// Started means a game manager other than `previous`, a hero with a spear, and no gate in the way:
// there is none, it is not holding, or it already waits for the first press.
bool LevelStarted(const Ref<GameManager>& previous) {
    const PlayerController* player = PlayerController::Instance.get();
    const LevelStartGate* gate = LevelStartGate::Instance.get();
    return GameManager::Instance && !(GameManager::Instance == previous) && player &&
           player->spear() && (!gate || !gate->holding() || gate->waitingForPress());
}

bool Replay(Engine& engine) {
    // Kept from before the reload, because the old level's game manager would otherwise satisfy
    // LevelStarted at once.
    const Ref<GameManager> previous = GameManager::Instance;
    // As Retry does: the end screen goes and the in-game screen comes at once, then the reload
    // (a level waits for its first press only once nothing is in the way).
    if (UIManager* screens = UIManager::Instance.get()) {
        screens->winPanel->TogglePanel(0, false);
        screens->losePanel->TogglePanel(0, false);
        screens->ingamePanel->TogglePanel(0, true);
    }
    LevelManager::Instance->LoadCurrentLevel(LoadSceneMode::Single);
    return RunUntil(engine, [&] { return LevelStarted(previous); });
}

int FixedFrames() {
    // The variable is read once, on the first call. Unset, zero, negative or non-numeric values
    // all give 0, which means normal timing.
    static const int frames = [] {
        const char* v = getenv("SKEWER_BENCH_FRAMES");
        return v ? std::max(0, atoi(v)) : 0;
    }();
    return frames;
}

bool EndFixedFrames(benchmark::State& state) {
    if (FixedFrames() == 0) return false;
    state.SkipWithError("SKEWER_BENCH_FRAMES: a fixed number of frames was run, nothing timed");
    return true;
}

// Returns the allocations of the frames for which `counted` held, asked after each frame. `ready`
// runs after each replay to bring the new level to the state being measured, and `what` is the
// error reported when either fails.
uint64_t TimeFramesAlongThePath(benchmark::State& state, Engine& engine,
                                const std::function<bool()>& ready,
                                const std::function<bool()>& counted, const char* what) {
    uint64_t allocs = 0;
    for (auto _ : state) {
        // Normally one frame per iteration. With SKEWER_BENCH_FRAMES at 200, the first iteration
        // runs 200 frames and EndFixedFrames then ends the loop.
        for (int frame = 0; frame < std::max(1, FixedFrames()); ++frame) {
            const PlayerController* player = PlayerController::Instance.get();
            if (!player || !player->enabled()) {  // the end of the path: run it again
                // The reload and the run-up are kept out of the time, and out of the allocations
                // too, since `before` is read only after them.
                state.PauseTiming();
                const bool again = Replay(engine) && ready();
                state.ResumeTiming();
                if (!again) {
                    state.SkipWithError(what);
                    return allocs;
                }
            }
            const uint64_t before = AllocCount();
            TimedFrame(engine);
            if (counted()) allocs += AllocCount() - before;
        }
        if (EndFixedFrames(state)) break;
    }
    return allocs;
}

std::vector<content::LevelDesc> ShippedLevels() {
    return content::LoadLevelFolder(DesktopLevelFolder()).levels;
}

// The comparison is strict, so the first of equally busy levels wins: NPC counts 4, 9, 9 give
// index 1. An empty list gives 0, which is then no valid index.
size_t BusiestLevel(const std::vector<content::LevelDesc>& levels) {
    size_t best = 0;
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i].npcs.size() > levels[best].npcs.size()) best = i;
    return best;
}

CombatWatch::CombatWatch(Engine& engine, const PhysicsWorld& physics,
                         const ParticleWorld& particles)
    : engine_(engine),
      physics_(physics),
      particles_(particles),
      game_(GameManager::Instance),
      player_(PlayerController::Instance) {
    if (GameManager* game = game_.get())
        game->OnLevelComplete.Add(this, &CombatWatch::OnLevelComplete);
    if (PlayerController* player = player_.get()) {
        spear_ = player->spear();
        if (Spear* spear = spear_.get()) spear->OnNpcCaptured.Add(this, &CombatWatch::OnCaptured);
    }
    // The starting point for the first Check, so that what the level already holds does not count
    // as something happening. With npcs_ still empty, this reading also searches for the NPCs.
    last_ = Read();
    engine_.AddService(*this);
}

// The service and both handlers hold this object's address, so they must go before it does. The
// references are asked again because the level may have been replaced since.
CombatWatch::~CombatWatch() {
    engine_.RemoveService(*this);
    if (GameManager* game = game_.get())
        game->OnLevelComplete.Remove(this, &CombatWatch::OnLevelComplete);
    if (Spear* spear = spear_.get()) spear->OnNpcCaptured.Remove(this, &CombatWatch::OnCaptured);
}

// Tells whether the frame just run counts as combat: something happened in it, or an earlier event
// still awaits its physics step. Call it once after each frame, since it moves the starting point
// on. Example: a capture in frame 10 counts; frame 11 has no step and still counts; frame 12
// steps, counts and ends the settling; a quiet frame 13 does not count.
bool CombatWatch::Check() {
    const State now = Read();
    const bool happened = happened_ || !(now == last_);
    const bool stepped = steps_ != stepsSeen_;
    const bool counts = happened || settling_;
    // Clearing comes before setting: an event in a frame that also stepped must leave settling_ on
    // for the step after it.
    if (stepped) settling_ = false;  // this frame's step took in what happened before it
    if (happened) settling_ = true;  // ...and the next step takes in what happened now
    last_ = now;
    stepsSeen_ = steps_;
    happened_ = false;
    return counts;
}

CombatWatch::State CombatWatch::Read() {
    State s;
    s.roots = engine_.rootCount();
    s.bodies = physics_.bodyCount();
    s.colliders = physics_.colliderCount();
    s.particleSystems = particles_.systemCount();
    // Walking the whole scene is costly, so it is done only when the number of roots differs from
    // the last reading or no NPC is known yet.
    if (s.roots != last_.roots || npcs_.empty()) {
        // A new root may be an enemy group: look for NPCs not seen yet.
        found_.clear();
        for (size_t i = 0; i < engine_.rootCount(); ++i) {
            const SceneObject& root = engine_.root(i);
            // Members of a new group wake one after another: count them while still asleep.
            if (root.activeInHierarchy())
                root.GetComponentsInChildren(found_, /*includeInactive=*/true);
        }
        // A scan finds the known NPCs again, so only those not in the list are added; a duplicate
        // would count its ragdoll twice.
        for (Npc* npc : found_)
            if (std::find(npcs_.begin(), npcs_.end(), Ref<Npc>(npc)) == npcs_.end())
                npcs_.emplace_back(npc);
    }
    // Entries stay in the list after their NPC is gone; those give null here and are passed over.
    for (const Ref<Npc>& npc : npcs_) {
        const Npc* n = npc.get();
        const RagdollActivator* r = n ? n->ragdollActivator.get() : nullptr;
        if (r && r->isRagdoll) ++s.ragdolls;
    }
    const PlayerController* player = player_.get();
    s.playerEnabled = player && player->enabled();
    return s;
}

void CombatWatch::OnCaptured(Npc&) {
    // Stays set until the next Check, so several captures in one frame count as one event.
    happened_ = true;
}

void CombatWatch::OnLevelComplete(bool) {
    happened_ = true;
    levelOver_ = true;
}

// The steps build on each other: the content and the input source are set before the services are
// registered, and the scenes are registered before the start scene is loaded. Any failure leaves
// its message in error_, which callers must look at before using the engine.
CodeLevelGame::CodeLevelGame(content::LevelDesc level, std::unique_ptr<PointerSource> pointer,
                             bool screens)
    : kit(assets, AddEffectClips(sounds, 1)),
      content{.kit = kit, .levels = {std::move(level)}, .music = {}, .buildUserInterface = {}} {
    // The callback keeps this object's address, so the game must stay where it was built.
    if (screens) content.buildUserInterface = [this] { content::BuildUserInterface(assets); };
    if (pointer) services.input.SetSource(std::move(pointer));
    services.Register(engine);
    content::RegisterGameScenes(content);
    engine.scenes().Load(content::kStartScene);
    // With the screens the main menu holds the level until play is pressed: its scene and
    // hero are there first.
    const auto loaded = [] {
        const PlayerController* hero = PlayerController::Instance.get();
        return GameManager::Instance && hero && hero->spear();
    };
    if (!RunUntil(engine, screens ? std::function<bool()>(loaded)
                                  : std::function<bool()>([] { return LevelStarted(); }))) {
        error_ = "the level never started";
        return;
    }
    // Without screens LevelStarted has already held, so there is no menu to get past.
    if (!screens) return;
    // The main menu of the first start holds the hero: play, as a player does, until it lets
    // the hero go.
    UIManager* ui = UIManager::Instance.get();
    Button* play = ui ? ui->playButton.get() : nullptr;
    if (!play || !play->Click()) {
        error_ = "the play button could not be pressed";
        return;
    }
    // The click only asks for play; the hero is enabled in some later frame, so frames run until
    // then.
    if (!RunUntil(engine, [] {
            const PlayerController* hero = PlayerController::Instance.get();
            return hero && hero->enabled();
        }))
        error_ = "the main menu never let the hero go";
}

BusiestLevelGame::BusiestLevelGame(bool autoplay)
    // One result line, then no going on: the benchmarks reload the level themselves.
    : session({.content = DesktopLevelFolder(), .seed = 1, .autoplay = autoplay, .maxResults = 1}) {
    // The stored level number counts from 1: when the busiest level is at index 4, 5 is stored. It
    // has to be in place before the session starts.
    PrefsStore::Current().SetInt(LevelManager::kLevelKey,
                                 static_cast<int>(BusiestLevel(ShippedLevels())) + 1);
    std::ostringstream errors;
    if (!session.Load(errors)) {
        error_ = errors.str();
        return;
    }
    services.Register(engine);
    session.Start(engine, services);
    // Without the built-in player, play is pressed as a person would (the first start shows
    // the main menu).
    if (!autoplay) {
        // The result is not needed: if loading never finishes, the wait for LevelStarted below
        // reports it.
        RunUntil(engine, [] { return LevelManager::hasLoaded; });
        if (UIManager* screens = UIManager::Instance.get()) screens->playButton->Click();
    }
    // Both ways of starting end here, with the level under way or the error set.
    if (!RunUntil(engine, [] { return LevelStarted(); })) error_ = "the level never started";
}

}  // namespace skewer::bench
