#pragma once
// GameRun: one run of the game, from its options to its exit status, as the FrameDriver a
// host drives. Start sets the run up in six numbered steps; each Step plays one frame (in the
// window, headless, or from a replay); Finish saves, sums up and gives the exit status. The
// run owns everything it made, so a browser's host can keep it between frame callbacks.
//
// Use (app/main.cpp):
//   GameRun run(options, DesktopRoots());
//   if (std::optional<int> status = run.Start()) return *status;   // ended before a frame
//   return RunDesktopLoop(run, {.window = run.window(), .fps = run.fps(),
//                               .stopRequested = [&] { return run.stopRequested(); }});
//
// The roots name the shipped levels (played unless --content names others), the fonts and the
// data folder used unless --data-dir names another.

#include <optional>

#include "app/command_line.h"
#include "app/console_log.h"
#include "app/desktop_services.h"
#include "app/engine_services.h"
#include "app/game_session.h"
#include "app/input_replay.h"
#include "app/level_watcher.h"
#include "app/log_file.h"
#include "app/run_frames.h"
#include "app/run_mode.h"
#include "app/stop_signals.h"
#include "platform/core/engine.h"
#include "platform/host/frame_driver.h"
#include "platform/host/roots.h"

namespace skewer::app {

/// Exit status of a headless run whose progress could not be saved (the store's file could not
/// be written); the reason goes to the error log.
inline constexpr int kProgressNotSaved = 1;

class GameRun final : public FrameDriver {
  public:
    GameRun(Options options, Roots roots);
    ~GameRun() override;
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// Sets the run up; returns its exit status when it ends before the first frame (a bad
    /// replay file, no level to play, nothing to draw with), else nothing.
    [[nodiscard]] std::optional<int> Start();

    bool Step() override;
    void Resume() override;
    int Finish() override;

    /// Returns the window the frames are drawn in (offscreen for a headless screenshot); null
    /// when nothing is drawn.
    [[nodiscard]] Window* window() const;
    /// Returns the frames per second a host holds the run to; 0: as fast as it can.
    [[nodiscard]] int fps() const;
    /// True once a stop signal came, the session played the levels it was asked to, or the
    /// game's Quit asked the host to end the run.
    [[nodiscard]] bool stopRequested() const;

  private:
    Options options_;
    Roots roots_;
    // In the order they are made; destroyed the other way round.
    std::optional<InputReplay> replay_;
    std::optional<StopSignals> signals_;
    std::optional<ConsoleLog> console_;
    std::optional<LogFile> logFile_;
    std::optional<DesktopServices> outside_;
    std::optional<RunMode> mode_;
    std::optional<GameSession> session_;
    std::optional<EngineServices> services_;
    std::optional<LevelWatcher> watcher_;  // --watch
    std::optional<Engine> engine_;
    std::optional<FrameSteps> frames_;
};

}  // namespace skewer::app
