#pragma once
// SdlPointerSource: the primary pointer from a window's SDL mouse and touch events. The left
// mouse button (button 0) and the newest finger that touches are the pointer (a finger still
// down gives way to a new one); positions are in drawable pixels with the origin at the bottom
// left, y up. Mouse events that SDL makes up from touches are ignored, so a touch is counted once.
//
// Use: input.SetSource(std::make_unique<SdlPointerSource>(window));
//
// The source only reads what the window's PumpEvents collected: pump before each frame.

#include <memory>

#include "platform/input/input.h"

namespace skewer {

class Window;
class PointerTracker;

class SdlPointerSource final : public PointerSource {
  public:
    /// Reads `window`'s pointer events; may outlive the window (then the pointer stays still).
    explicit SdlPointerSource(const Window& window);
    PointerState Read() override;

  private:
    std::shared_ptr<PointerTracker> tracker_;
};

}  // namespace skewer
