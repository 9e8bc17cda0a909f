#pragma once
// The frames of one run, one Step at a time: in a window (shown after each frame, with a
// screenshot of the last one when asked for), or headless with a progress line every
// kProgressEvery frames. A replay plays its own frames (input_replay.h).
//
// Use (app/game_run.cpp):
//   FrameSteps frames(engine, services, window, {.frames = n, .screenshot = file,
//                                                .stopRequested = stop});
//   while (frames.Step()) { /* ... */ }
//   int status = frames.Finish();
//
// In a window the frame in which a stop is asked for (or the window is asked to close) still
// runs, and is the last one: it is the frame the screenshot shows. Headless a stop ends the run
// before the next frame.

#include <filesystem>
#include <functional>
#include <string>

#include "app/engine_services.h"
#include "app/run_mode.h"
#include "platform/core/engine.h"

namespace skewer::app {

struct FramePlan {
    int frames = -1;                                ///< frames to play; -1: until the window closes
    std::filesystem::path screenshot = {};          ///< PNG of the last frame (windows only)
    std::function<bool()> stopRequested = nullptr;  ///< asked before every frame
};

class FrameSteps {
  public:
    /// Plays `plan` with `engine`, in `window` (null: headless).
    FrameSteps(Engine& engine, const EngineServices& services, Window* window, FramePlan plan);

    /// Runs the next frame, if the plan has one; returns whether another follows.
    [[nodiscard]] bool Step();
    /// Returns 0, or 1 when a screenshot was asked for and not written (no frame was drawn,
    /// or the file could not be written; the reason goes to the error log).
    [[nodiscard]] int Finish() const;

  private:
    [[nodiscard]] bool stopRequested() const {
        return plan_.stopRequested && plan_.stopRequested();
    }
    [[nodiscard]] bool planDone() const { return plan_.frames >= 0 && played_ >= plan_.frames; }

    Engine& engine_;
    const EngineServices& services_;
    Window* window_;
    FramePlan plan_;
    int played_ = 0;
    std::string shotError_ = "no frame was drawn";  // empty once written
};

/// Exit status of a run whose screenshot was asked for and not written (or refused).
inline constexpr int kScreenshotNotWritten = 1;

/// Returns the frames a run plays: --max-frames when given; else until the window closes, or
/// kHeadlessFrames headless (also when a windowed run fell back to headless).
[[nodiscard]] int FramesToPlay(const Options& options, const RunMode& mode);

/// Frames between progress lines of a headless run.
inline constexpr int kProgressEvery = 120;
/// Writes a progress line to the debug log: frame, game time, bodies, particles, draw calls.
void ReportProgress(const EngineServices& services);

/// Writes the summary line of a run to the debug log: frames and game time.
void LogSummary();

}  // namespace skewer::app
