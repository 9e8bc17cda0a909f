#pragma once
// Input: the primary pointer (the mouse on a desktop, the first finger on a touch screen).
// Each frame, step 1 of the engine's frame reads the pointer from a PointerSource; game code
// then asks the static functions.
//
// Use:
//   if (Input::GetPointerDown()) EquipSpear();      // went down this frame
//   if (Input::GetPointer()) drag(Input::pointerPosition());
//
// Positions are in pixels with the origin at the bottom left, y up. Without an installed
// Input service the pointer is never down.

#include <memory>

#include "platform/core/frame_service.h"
#include "platform/core/math.h"

namespace skewer {

/// The pointer as it is in one frame.
struct PointerState {
    bool down = false;  ///< went down this frame
    bool held = false;  ///< is down now
    bool up = false;    ///< went up this frame
    Vec2 position{0};   ///< pixels, y up
};

/// Where pointer states come from: the window's mouse and touch, a script, a bot, a replay.
class PointerSource {
  public:
    virtual ~PointerSource() = default;
    /// Returns the pointer for the frame that starts now.
    virtual PointerState Read() = 0;
};

class Input final : public FrameService {
  public:
    explicit Input(std::unique_ptr<PointerSource> source);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// Returns the installed service, or nullptr.
    [[nodiscard]] static Input* Current();

    [[nodiscard]] static bool GetPointerDown();
    [[nodiscard]] static bool GetPointer();
    [[nodiscard]] static bool GetPointerUp();
    [[nodiscard]] static Vec2 pointerPosition();
    [[nodiscard]] static PointerState state();

    /// Replaces the source (for example a bot taking over from the mouse).
    void SetSource(std::unique_ptr<PointerSource> source);
    [[nodiscard]] PointerSource& source() const { return *source_; }

    void ReadInput() override;

  private:
    std::unique_ptr<PointerSource> source_;
    PointerState state_;
    Input* previous_;
};

/// A pointer driven by code, for tests: set what the pointer does, and the next frame reads
/// it. Press and release within one frame give a frame with both edges.
class ScriptedPointer final : public PointerSource {
  public:
    void Press(Vec2 position);
    void MoveTo(Vec2 position);
    void Release();
    PointerState Read() override;

  private:
    bool held_ = false;
    bool pressedSinceRead_ = false;
    bool releasedSinceRead_ = false;
    Vec2 position_{0};
};

}  // namespace skewer
