#pragma once
// PointerTracker: turns pointer presses, moves and releases as they arrive into one
// PointerState per frame. A press and a release between two reads give a frame with both edges,
// and `downLast` tells their order. The window's event pump and ScriptedPointer feed one.

#include "platform/core/math.h"
#include "platform/input/pointer_state.h"

namespace skewer {

class PointerTracker {
  public:
    /// The pointer went down at `position` (pixels, y up).
    void Press(Vec2 position);
    void Move(Vec2 position);
    /// The pointer went up at `position`.
    void Release(Vec2 position);
    /// Returns the state for the frame that starts now and clears the edges.
    PointerState Read();
    /// Returns the latest position (pixels, y up).
    [[nodiscard]] Vec2 position() const { return position_; }
    /// True while the pointer is down (as of the latest event).
    [[nodiscard]] bool held() const { return held_; }

  private:
    bool held_ = false;
    bool pressedSinceRead_ = false;
    bool releasedSinceRead_ = false;
    bool pressedLast_ = false;
    Vec2 position_{0};
};

}  // namespace skewer
