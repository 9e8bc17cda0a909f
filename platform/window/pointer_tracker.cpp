/*
 * Latches press and release edges until the next Read, which reports and clears them, while the
 * held state and the position carry over from one read to the next.
 */
#include "platform/window/pointer_tracker.h"

namespace skewer {

void PointerTracker::Press(Vec2 position) {
    position_ = position;
    // A repeated press while held moves the position but makes no new edge.
    if (!held_) pressedSinceRead_ = true;
    held_ = true;
}

void PointerTracker::Move(Vec2 position) {
    position_ = position;
}

void PointerTracker::Release(Vec2 position) {
    position_ = position;
    if (held_) releasedSinceRead_ = true;
    held_ = false;
}

PointerState PointerTracker::Read() {
    PointerState s{
        .down = pressedSinceRead_, .held = held_, .up = releasedSinceRead_, .position = position_};
    pressedSinceRead_ = releasedSinceRead_ = false;
    return s;
}

}  // namespace skewer
