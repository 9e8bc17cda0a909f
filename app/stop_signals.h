#pragma once
// StopSignals: while one lives, SIGINT (Ctrl+C), SIGTERM and SIGHUP no longer kill the process
// at once; they ask the run to stop. The run ends the frame in progress, saves the store, writes
// its summary and exits with 128 + the signal's number. A second signal of the same kind kills
// at once, for a run that does not stop. SIGPIPE is ignored meanwhile, so a console that went
// away makes writes fail instead of killing the run before it has saved.
//
// A run may be stuck writing to a standard output or error whose reader does not read (a full
// pipe): from the first stop signal on, those writes give up instead of waiting (the pipe, FIFO
// or socket is made non-blocking until this is destroyed), so the run still ends, saves and
// sums up at once; what the reader did not take is lost. Data files that could hold the run
// the same way are refused when they are not regular files (the log file, --record,
// --screenshot).
//
// Use:
//   const app::StopSignals signals;
//   while (!signals.received()) engine.Frame();
//   return signals.received() ? 128 + signals.received() : 0;

#include <csignal>

namespace skewer::app {

class StopSignals {
  public:
    /// Installs the handlers; the ones there before come back when this is destroyed.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Returns the number of the first stop signal received, or 0.
    [[nodiscard]] int received() const;
    /// Returns the exit status for a run that ended with `status`: 128 + the signal's number
    /// once one was received, else `status`.
    [[nodiscard]] int ExitStatus(int status) const;

  private:
    struct sigaction old_[3];
    struct sigaction oldPipe_;
};

}  // namespace skewer::app
