// What the bodies on the spear cost.
//   BM_CarriedBodies/N: one level, built in code, with N ordinary NPCs standing one behind the
//                       other on a long straight path; the hero runs it with the finger held
//                       down, so the spear points forward and skewers each of them. Timing
//                       starts once all N are fixed on the spear and a second has passed since
//                       the last; N = 0 is the same run with an empty spear. One iteration is
//                       one 1/60 s frame. Counter: allocs_per_frame (target 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/headless_game.h"
#include "combat/player_controller.h"
#include "combat/spear.h"
#include "platform/input/input.h"

namespace skewer {
namespace {

constexpr float kPathLength = 600;    // units: 100 s of running at the default speed
constexpr float kFirstNpc = 12;       // units along the path to the first NPC
constexpr float kNpcSpacing = 3;      // units between NPCs along the path
constexpr int kAfterLastFrames = 60;  // frames after the last body is fixed, before timing

/// The finger put down in the middle of the screen once a hero is there, and held; put down
/// again for each new hero (a reloaded level).
class HeldPointer final : public PointerSource {
  public:
    PointerState Read() override {
        PointerState s;
        const Ref<PlayerController>& hero = PlayerController::Instance;
        s.down = hero && !(hero == pressedFor_);
        if (s.down) pressedFor_ = hero;
        s.held = !s.down && hero && hero == pressedFor_;
        s.held = s.held || s.down;
        s.position = {270, 480};
        return s;
    }

  private:
    Ref<PlayerController> pressedFor_;
};

// A straight path over one long platform with `npcs` ordinary NPCs standing on it.
content::LevelDesc CarryLevel(int npcs) {
    content::LevelDesc level;
    level.file = "carry";
    level.pathPoints = {{0, 0, 0}, {0, 0, kPathLength}};
    level.platforms = {{.center = {0, -0.5f, kPathLength / 2}, .size = {12, 1, kPathLength + 40}}};
    for (int i = 0; i < npcs; ++i) {
        content::NpcDesc npc;
        npc.position = {0, 0, kFirstNpc + kNpcSpacing * static_cast<float>(i)};
        level.npcs.push_back(npc);
    }
    for (int k = 0; k < 3; ++k) level.markers.push_back({0, 0, kPathLength + 4 + 2.5f * k});
    return level;
}

/// Counts the bodies fixed on the spear of the level under way.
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

  private:
    void OnFixed(Npc&) { ++fixed_; }
    Ref<Spear> spear_;
    int fixed_ = 0;
};

/// Plays from the level's start until `bodies` are fixed on the spear and a second has passed.
bool LoadTheSpear(Engine& engine, const FixedCount& count, int bodies) {
    if (!bench::RunUntil(engine, [&] { return count.fixed() >= bodies; })) return false;
    engine.RunFrames(kAfterLastFrames);
    return PlayerController::Instance && PlayerController::Instance->enabled();
}

void BM_CarriedBodies(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    bench::CodeLevelGame game(CarryLevel(bodies), std::make_unique<HeldPointer>());
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    Engine& engine = game.engine;
    auto count = std::make_unique<FixedCount>();
    if (!LoadTheSpear(engine, *count, bodies)) {
        state.SkipWithError("the bodies never came onto the spear");
        return;
    }

    const uint64_t allocs = bench::TimeFramesAlongThePath(
        state, engine,
        [&] {
            count = std::make_unique<FixedCount>();
            return LoadTheSpear(engine, *count, bodies);
        },
        [] { return true; }, "the replay never loaded the spear");
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_CarriedBodies)->Arg(0)->Arg(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skewer
