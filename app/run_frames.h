#pragma once
// The frames of one run, in a window or headless, until it is done.

#include <filesystem>
#include <functional>

#include "app/engine_services.h"
#include "app/run_mode.h"
#include "platform/core/engine.h"

namespace skewer::app {

struct FramePlan {
    int frames = -1;                      ///< frames to play; -1: until the window closes
    std::filesystem::path screenshot;     ///< PNG of the last frame, when set
    std::function<bool()> stopRequested;  ///< asked before every frame
};

/// Returns the frames a run plays: --max-frames when given; else until the window closes, or
/// kHeadlessFrames headless (also when a windowed run fell back to headless).
[[nodiscard]] int FramesToPlay(const Options& options, const RunMode& mode);

/// Plays `plan` in `mode`: in its window (pumping events, at its frame cap), or headless as
/// fast as possible with a progress line every 120 frames. Returns 0, or 1 when a screenshot
/// was asked for and not written.
[[nodiscard]] int RunFrames(Engine& engine, const EngineServices& services, RunMode& mode,
                            const FramePlan& plan);

/// Frames between progress lines of a headless run.
inline constexpr int kProgressEvery = 120;
/// Writes a progress line to the debug log: frame, game time, bodies, particles, draw calls.
void ReportProgress(const EngineServices& services);

/// Writes the summary line of a run to the debug log: frames and game time.
void LogSummary();

}  // namespace skewer::app
