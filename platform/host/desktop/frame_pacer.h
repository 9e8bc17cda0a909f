#pragma once
// FramePacer: holds a loop to at most a set number of frames per second. Each frame may start
// one period after the previous one; a loop that has fallen behind by a whole period starts
// afresh from now rather than rushing through frames to catch up.
//
// Use:
//   FramePacer pacer(60);
//   while (running) { DrawFrame(); pacer.Wait(); }

#include <chrono>

namespace skewer {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    /// Paces at `fps` frames per second; 0 (or less) lets every frame start at once.
    explicit FramePacer(double fps);

    /// Returns how long to wait at `now`, when a frame has ended, before the next one starts.
    [[nodiscard]] Clock::duration NextWait(Clock::time_point now);
    /// Sleeps until the next frame may start.
    void Wait();

  private:
    Clock::duration period_{0};
    Clock::time_point nextStart_{};
    bool started_ = false;
};

}  // namespace skewer
