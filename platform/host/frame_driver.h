#pragma once
// FrameDriver: a run of the game as a host drives it, one frame at a time. The host owns the
// loop: the desktop calls Step in a paced loop (desktop/desktop_loop.h), a browser from its
// frame callback. Everything the run needs lives in the driver, not on the host's stack.
//
// Use (a host):
//   while (driver.Step()) {
//       /* ... wait for the next frame; after a pause: */ driver.Resume();
//   }
//   return driver.Finish();
//
// Step may run no frame at all when the run is already over (it then returns false); Finish
// is called once, after the last Step, or when the host must stop early.

namespace skewer {

class FrameDriver {
  public:
    virtual ~FrameDriver() = default;

    /// Runs the next frame, if the run has one (reading input, simulating, drawing, showing
    /// it); returns whether another Step should follow.
    [[nodiscard]] virtual bool Step() = 0;
    /// Tells the driver that the host held its frames back for a while (focus lost, page
    /// hidden): the next frame counts no real time.
    virtual void Resume() = 0;
    /// Ends the run: saves what is left, writes the summary; returns the exit status.
    [[nodiscard]] virtual int Finish() = 0;
};

}  // namespace skewer
