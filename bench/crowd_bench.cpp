// How the game's frame grows with its content.
//   BM_CrowdLevel/N: one level, built in code, with N ordinary NPCs standing in a grid on a long
//                    straight path, far ahead, all of them beyond their detection radius from the
//                    hero for the whole run, so they stay idle; the hero runs the path with the
//                    finger up (no built-in player). N = 0 is the level without them. One iteration
//                    is one 1/60 s frame (animators, NPC updates, physics, the draw lists), and
//                    every N times the same kTimedFrames frames from the same start, with the
//                    whole grid ahead of the hero and in view all the while: so each NPC of a
//                    larger crowd costs what one of a smaller crowd does, unless the frame does
//                    not scale. Counters: allocs_per_frame (heap allocations per frame; target 0),
//                    drawn and culled (meshes in view and not, in the last timed frame).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/headless_game.h"
#include "combat/player_controller.h"
#include "platform/render/renderer.h"

namespace skewer {
namespace {

constexpr float kPathLength = 600;    // units: 100 s of running at the default speed
constexpr int kGridColumns = 10;      // NPCs across
constexpr float kGridSpacing = 1.5f;  // units between neighbours
// The grid stands on the path, centred on it, so that every row is in the camera's view (a
// portrait view is narrow: a grid beside the path showed its far rows only, so that a larger
// crowd drew a larger share of its NPCs).
constexpr float kGridLeft = -(kGridColumns - 1) * kGridSpacing / 2;  // first column, units
constexpr float kGridFirst = 60;   // units along the path to the grid's first row: the hero
                                   // is at about 36 when the timed frames end
constexpr int kSettleFrames = 60;  // frames before timing: the first frames and starts pass
constexpr int kTimedFrames = 300;  // 5 s of running

// A straight path over one long platform with `npcs` idle enemies on it, ahead of the hero.
content::LevelDesc CrowdLevel(int npcs) {
    content::LevelDesc level;
    level.file = "crowd";
    level.pathPoints = {{0, 0, 0}, {0, 0, kPathLength}};
    const float width = (kGridColumns - 1) * kGridSpacing + 10;  // the grid and 5 units each side
    level.platforms = {
        {.center = {0, -0.5f, kPathLength / 2}, .size = {width, 1, kPathLength + 40}}};
    for (int i = 0; i < npcs; ++i) {
        const int row = i / kGridColumns, column = i % kGridColumns;
        content::NpcDesc npc;
        npc.position = {kGridLeft + column * kGridSpacing, 0, kGridFirst + row * kGridSpacing};
        level.npcs.push_back(npc);
    }
    for (int k = 0; k < 3; ++k) level.markers.push_back({0, 0, kPathLength + 4 + 2.5f * k});
    return level;
}

void BM_CrowdLevel(benchmark::State& state) {
    bench::CodeLevelGame game(CrowdLevel(static_cast<int>(state.range(0))));
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    Engine& engine = game.engine;
    engine.RunFrames(kSettleFrames);

    // The frame that reaches the end of the path would start the throw: not an idle frame. The
    // timed frames stop far before it.
    const uint64_t allocs = bench::TimeFramesAlongThePath(
        state, engine,
        [&engine] {
            engine.RunFrames(kSettleFrames);
            return true;
        },
        [] { return PlayerController::Instance && PlayerController::Instance->enabled(); },
        "the replay never started");
    if (const Renderer* renderer = Renderer::Current()) {  // the last timed frame's
        state.counters["drawn"] = renderer->stats().instances;
        state.counters["culled"] = renderer->stats().culled;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_CrowdLevel)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kTimedFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skewer
