// What the bodies on the spear cost, in a level like the shipped ones.
//   BM_CarriedBodies/N: one level, built in code like a shipped one (a platform 9 units wide, a
//                       row of 31 distance markers, the sea, the camera rig, the in-game
//                       screen), with N ordinary NPCs standing one behind the other at the start
//                       of a long straight path, and 16 more (5 of them big, as in the busiest
//                       shipped level) standing idle along it, beyond their detection radius
//                       either side of it. The hero runs the path with the finger held down, so
//                       the spear points forward and skewers each of the N. Timing starts where
//                       the hero passes kTimedFrom units along the path, the same place for
//                       every N, at least a second after the last of the N is fixed on the
//                       spear; N = 0 runs the same stretch with an empty spear. One iteration is
//                       one 1/60 s frame, and every N times the same kTimedFrames frames.
//                       Counter: allocs_per_frame (target 0).
//   BM_CarriedBodiesCalmed/N: the same with the bodies on the spear calmed (see
//                       content::kCalmCarriedBodies), the choice the game does not make today.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/headless_game.h"
#include "combat/player_controller.h"
#include "combat/spear.h"
#include "content/level_start_gate.h"
#include "content/spear_builder.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/pointer_tracker.h"
#include "platform/physics/physics_world.h"
#include "platform/services/path_walker.h"
#include "platform/ui/ui_system.h"

namespace skewer {
namespace {

constexpr float kPathLength = 200;    // units: 33 s of running at the default speed
constexpr float kFirstNpc = 12;       // units along the path to the first NPC on it
constexpr float kNpcSpacing = 3;      // units between NPCs on the path
constexpr int kMostBodies = 10;       // the largest N measured
constexpr float kTimedFrom = 52;      // units along the path where timing starts
constexpr int kAfterLastFrames = 60;  // frames at least from the last body's fixing to timing
constexpr int kTimedFrames = 600;     // 10 s of running: 60 units, far from the path's end
// The idle ones: in two rows beside the path, clear of the hero's detection.
constexpr int kIdleNpcs = 16;
constexpr int kIdleBig = 5;        // every third of them, from the first
constexpr float kIdleSide = 10;    // units either side of the path (detection 7, steering 2)
constexpr float kIdleFirst = 60;   // units along the path to the first
constexpr float kIdleSpacing = 9;  // units along the path between successive ones
constexpr int kMarkers = 31;

// The finger put down in the lower middle of the screen once a hero that can be steered is
// there and no screen would take the press (a fade, a panel leaving), and held; put down again
// for each new hero (a reloaded level).
class HeldPointer final : public PointerSource {
  public:
    PointerState Read() override {
        const Ref<PlayerController>& hero = PlayerController::Instance;
        // A level that waits for its first press gets it as the hero's hold.
        const LevelStartGate* gate = LevelStartGate::Instance.get();
        if (!hero || !(hero->enabled() || (gate && gate->waitingForPress()))) {
            if (held_) tracker_.Release(tracker_.position());
            held_ = false;
        } else if (!held_ || !(hero == pressedFor_)) {
            const Vec2 at{Screen::width() * 0.5f, Screen::height() * 0.3f};
            UiSystem* ui = UiSystem::Current();
            if (!ui || !ui->HitTest(at).image) {
                if (held_) tracker_.Release(tracker_.position());
                tracker_.Press(at);
                held_ = true;
                pressedFor_ = hero;
            }
        }
        return tracker_.Read();
    }

  private:
    PointerTracker tracker_;
    Ref<PlayerController> pressedFor_;
    bool held_ = false;
};

// A straight path over one long platform with `bodies` ordinary NPCs standing on it and the
// idle ones beside it on platforms of their own.
content::LevelDesc CarryLevel(int bodies) {
    content::LevelDesc level;
    level.file = "carry";
    level.pathPoints = {{0, 0, 0}, {0, 0, kPathLength}};
    level.platforms = {{.center = {0, -0.5f, kPathLength / 2}, .size = {9, 1, kPathLength + 40}}};
    for (const float side : {-kIdleSide, kIdleSide})
        level.platforms.push_back(
            {.center = {side, -0.5f, kPathLength / 2}, .size = {4, 1, kPathLength + 40}});
    for (int i = 0; i < bodies; ++i) {
        content::NpcDesc npc;
        npc.position = {0, 0, kFirstNpc + kNpcSpacing * static_cast<float>(i)};
        level.npcs.push_back(npc);
    }
    for (int i = 0; i < kIdleNpcs; ++i) {
        content::NpcDesc npc;
        npc.position = {i % 2 ? kIdleSide : -kIdleSide, 0,
                        kIdleFirst + kIdleSpacing * static_cast<float>(i)};
        npc.big = i % 3 == 0 && i / 3 < kIdleBig;
        level.npcs.push_back(npc);
    }
    for (int k = 0; k < kMarkers; ++k)
        level.markers.push_back({0, 0, kPathLength + 4 + 2.5f * static_cast<float>(k)});
    return level;
}

// Counts the bodies fixed on the spear of the level under way, and the frame of the last.
class FixedCount {
  public:
    FixedCount() {
        if (PlayerController* p = PlayerController::Instance.get()) spear_ = p->spear();
        if (Spear* s = spear_.get()) s->OnNpcCaptured.Add(this, &FixedCount::OnFixed);
    }
    ~FixedCount() {
        if (Spear* s = spear_.get()) s->OnNpcCaptured.Remove(this, &FixedCount::OnFixed);
    }
    FixedCount(const FixedCount&) = delete;
    FixedCount& operator=(const FixedCount&) = delete;

    [[nodiscard]] int fixed() const { return fixed_; }
    [[nodiscard]] uint64_t lastFrame() const { return lastFrame_; }

  private:
    void OnFixed(Npc&) {
        ++fixed_;
        lastFrame_ = Time::frameCount();
    }
    Ref<Spear> spear_;
    int fixed_ = 0;
    uint64_t lastFrame_ = 0;
};

// Returns how far along the path the hero has run, units (0 without one).
float Travelled() {
    const PlayerController* hero = PlayerController::Instance.get();
    const PathWalker* walker = hero ? hero->walker.get() : nullptr;
    return walker ? walker->distance() : 0;
}

// Plays from the level's start to where timing starts; false when the hero did not get there
// with `bodies` on the spear, the last fixed at least kAfterLastFrames before. With `calmed`
// the bodies are calmed as content::kCalmCarriedBodies would have them.
bool LoadTheSpear(Engine& engine, int bodies, bool calmed) {
    if (calmed)
        if (PhysicsWorld* world = PhysicsWorld::Current())
            world->SetCarriedCalming(content::kCarriedCalming, content::kCarriedCalmingAfter);
    FixedCount count;
    if (!bench::RunUntil(engine, [&] { return Travelled() >= kTimedFrom; })) return false;
    const PlayerController* hero = PlayerController::Instance.get();
    return hero && hero->enabled() && count.fixed() == bodies &&
           (bodies == 0 || Time::frameCount() - count.lastFrame() >= kAfterLastFrames);
}

void CarriedBodies(benchmark::State& state, bool calmed) {
    const int bodies = static_cast<int>(state.range(0));
    bench::CodeLevelGame game(CarryLevel(bodies), std::make_unique<HeldPointer>(),
                              /*screens=*/true);
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    Engine& engine = game.engine;
    if (!LoadTheSpear(engine, bodies, calmed)) {
        state.SkipWithError("the bodies did not come onto the spear in time");
        return;
    }
    const uint64_t allocs = bench::TimeFramesAlongThePath(
        state, engine, [&] { return LoadTheSpear(engine, bodies, calmed); }, [] { return true; },
        "the replay did not load the spear in time");
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// Both measure the same N over the same frames, so that the calmed spear compares with the other.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(0)
        ->Arg(kMostBodies)
        ->Iterations(kTimedFrames)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

void BM_CarriedBodies(benchmark::State& state) {
    CarriedBodies(state, /*calmed=*/false);
}
BENCHMARK(BM_CarriedBodies)->Apply(Sizes);

void BM_CarriedBodiesCalmed(benchmark::State& state) {
    CarriedBodies(state, /*calmed=*/true);
}
BENCHMARK(BM_CarriedBodiesCalmed)->Apply(Sizes);

}  // namespace
}  // namespace skewer
