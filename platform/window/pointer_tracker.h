#pragma once
// PointerTracker: turns pointer presses, moves and releases as they arrive into one
// PointerState per frame. A press and a release between two reads give a frame with both edges.
// The window's event pump feeds it; SdlPointerSource reads it.

#include "platform/input/input.h"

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

  private:
    bool held_ = false;
    bool pressedSinceRead_ = false;
    bool releasedSinceRead_ = false;
    Vec2 position_{0};
};

}  // namespace skewer
