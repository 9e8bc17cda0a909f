/*
 * Keeps a schedule of frame starts that moves on by one period a call, so a sleep that overruns
 * shortens the next wait.
 */
#include "platform/host/desktop/frame_pacer.h"

#include <thread>

namespace skewer {

FramePacer::FramePacer(double fps) {
    if (fps > 0)
        period_ =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / fps));
}

FramePacer::Clock::duration FramePacer::NextWait(Clock::time_point now) {
    if (period_ <= Clock::duration::zero()) return Clock::duration::zero();
    if (!started_) {
        started_ = true;
        nextStart_ = now;
    }
    // With a 16 ms period and a last start at 100, a call at 110 waits 6 ms.
    nextStart_ += period_;
    if (nextStart_ < now) nextStart_ = now;  // behind: no burst of frames to catch up
    return nextStart_ - now;
}

void FramePacer::Wait() {
    const Clock::time_point now = Clock::now();
    const Clock::duration wait = NextWait(now);
    if (wait > Clock::duration::zero()) std::this_thread::sleep_until(now + wait);
}

}  // namespace skewer
