#pragma once
// InputReplay: `--record FILE` and `--replay FILE` for one run of the executable.
//
// Recording adds every frame's pointer (as the Input service read it), real frame time and
// screen size to a Replay, with the seed, the content digest, the screen size and the saved
// store the run started from, and writes the file when the run ends (also after a stop signal).
// Replaying plays such a file back headless: the recorded seed, screen and --no-screens, autoplay
// off, the
// saved store replaced by the recorded one (in memory when no --data-dir was given, so that a
// replay never touches the player's progress), and each frame with its recorded pointer and
// frame time, until the recorded frames are done (or --max-frames, --levels or a signal stop it
// sooner). docs/replays.md has the details.
//
// Use (app/game_run.cpp, in this order):
//   app::InputReplay replay(options, dataFolder);
//   options = replay.Adjust(options);
//   /* ... the log file, the data folder ... */
//   if (!replay.ok()) { Log::Error(replay.error()); return replay.exitCode(); }
//   /* ... session.Load ... */
//   if (!replay.CheckContent(session)) { Log::Error(replay.error()); return replay.exitCode(); }
//   /* ... the engine and its services ... */
//   replay.Begin(engine, services);            // before session.Start
//   session.Start(engine, services);
//   while (replay.replaying() ? replay.PlayFrame(engine, services, stop, options.maxFrames)
//                             : frames.Step()) {}
//   status = replay.Finish(status);            // writes the recording

#include <functional>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/engine_services.h"
#include "app/game_session.h"
#include "app/input_recording.h"
#include "app/replay_file.h"
#include "platform/core/engine.h"
#include "platform/files/whole_file.h"

namespace skewer::app {

/// Exit status when the replay file cannot be read or is not a valid replay.
inline constexpr int kBadReplayFile = 2;
/// Exit status when the replay was recorded with other content (level files or seed).
inline constexpr int kReplayOfOtherContent = 3;
/// Exit status when the recording cannot be written.
inline constexpr int kRecordingNotWritten = 1;

class InputReplay {
  public:
    /// Reads the --replay file, or makes the --record file's temporary file (a --record file
    /// that may not be written, app/output_file.h, is refused at once); see ok(). `dataFolder`
    /// is the run's.
    InputReplay(const Options& options, const std::filesystem::path& dataFolder);
    InputReplay(const InputReplay&) = delete;
    InputReplay& operator=(const InputReplay&) = delete;

    /// False when the set-up failed: error() says why, exitCode() is the run's status.
    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] int exitCode() const { return exitCode_; }
    [[nodiscard]] bool replaying() const { return replay_.has_value(); }
    [[nodiscard]] bool recording() const { return writer_.has_value(); }

    /// Returns `options` as a replay plays them: headless, no autoplay, the recorded seed,
    /// screen size and screens (or none). Unchanged when not replaying.
    [[nodiscard]] Options Adjust(Options options) const;
    /// Computes the content digest of the session's levels (Load must have succeeded); a replay
    /// recorded with another one is refused: false, with error() and exitCode() set.
    [[nodiscard]] bool CheckContent(const GameSession& session);
    /// Starts the recording or the replay; call after the services are registered and before
    /// the session starts (which reads the store). A replay also makes frames last what they
    /// lasted when recorded.
    void Begin(Engine& engine, EngineServices& services);
    /// Plays the next recorded frame, unless the recorded frames are done, `maxFrames` have run
    /// (-1: no limit) or `stopRequested` says so; writes a progress line every kProgressEvery
    /// frames as a headless run does. Returns whether another frame may follow.
    [[nodiscard]] bool PlayFrame(Engine& engine, const EngineServices& services,
                                 const std::function<bool()>& stopRequested, int maxFrames);
    /// Ends the run: writes the recording. Returns `status`, or kRecordingNotWritten when the
    /// file could not be written (the reason goes to the error log).
    [[nodiscard]] int Finish(int status);

  private:
    void Fail(std::string message, int exitCode);

    std::string error_;
    int exitCode_ = 0;
    bool storeOnDisk_ = false;               // a replay with --data-dir: the store of that folder
    uint64_t seed_ = 0;                      // of a recording
    bool screens_ = true;                    // of a recording
    std::optional<Replay> replay_;           // the replay being played
    std::filesystem::path file_;             // the --record or --replay file
    uint64_t digest_ = 0;                    // of the content this run plays
    std::optional<WholeFileWriter> writer_;  // the --record file until written
    Replay recorded_;                        // what --record writes
    std::optional<InputRecorder> recorder_;
    ReplayPointer* pointer_ = nullptr;  // the Input service's source during a replay
    size_t run_ = 0;                    // the recorded run of frames played next
    uint32_t inRun_ = 0;                // frames of it played
    int played_ = 0;                    // frames played in all
};

}  // namespace skewer::app
