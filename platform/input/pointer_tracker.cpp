/*
 * Latches press and release edges until Read() hands them over, so a tap that starts and ends
 * between two reads is still seen.
 */
#include "platform/input/pointer_tracker.h"

namespace skewer {

void PointerTracker::Press(Vec2 position) {
    position_ = position;
    if (!held_) pressedSinceRead_ = pressedLast_ = true;
    held_ = true;
}

void PointerTracker::Move(Vec2 position) {
    position_ = position;
}

void PointerTracker::Release(Vec2 position) {
    position_ = position;
    if (held_) {
        releasedSinceRead_ = true;
        pressedLast_ = false;
    }
    held_ = false;
}

PointerState PointerTracker::Read() {
    // A release followed by a press between two reads gives downLast true; a press followed by a
    // release gives false.
    PointerState s{.down = pressedSinceRead_,
                   .held = held_,
                   .up = releasedSinceRead_,
                   .downLast = pressedSinceRead_ && releasedSinceRead_ && pressedLast_,
                   .position = position_};
    pressedSinceRead_ = releasedSinceRead_ = pressedLast_ = false;
    return s;
}

}  // namespace skewer
