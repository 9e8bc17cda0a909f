#pragma once
// PointerState: the primary pointer as it is in one frame.

#include "platform/core/math.h"

namespace skewer {

/// The pointer in one frame. When both edges happened since the last frame, `downLast` keeps
/// their order: a release followed by a new press ends with the finger down (downLast and held
/// true); a press followed by a release is a quick tap (downLast false).
struct PointerState {
    bool down = false;      ///< went down this frame
    bool held = false;      ///< is down now
    bool up = false;        ///< went up this frame
    bool downLast = false;  ///< both edges this frame, and the press came last
    Vec2 position{0};       ///< pixels, y up
};

}  // namespace skewer
