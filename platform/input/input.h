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
//
// A press can be taken by the user interface (TakePress, called by the UI's pointer routing in
// step 1, right after the pointer was read): from then until that finger is released the game
// sees nothing of it: no down, held or up. A press nothing takes reaches the game unchanged.
// When play becomes live with a finger down (one the interface took while a screen closed, or
// one the game saw while it was not listening), HandOverHeldFinger shows that finger to the
// game as pressed anew in the next frame; from then on it is the game's.

#include <memory>

#include "platform/core/current_service.h"
#include "platform/core/frame_service.h"
#include "platform/core/math.h"
#include "platform/input/pointer_state.h"
#include "platform/input/pointer_tracker.h"

namespace skewer {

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

    /// Returns the newest one alive (see current_service.h), or nullptr.
    [[nodiscard]] static Input* Current();

    [[nodiscard]] static bool GetPointerDown();
    [[nodiscard]] static bool GetPointer();
    [[nodiscard]] static bool GetPointerUp();
    /// True when the pointer went down this frame after any release of the same frame, so the
    /// finger ends the frame down (see PointerState::downLast).
    [[nodiscard]] static bool GetPointerDownLast();
    [[nodiscard]] static Vec2 pointerPosition();
    /// Returns the pointer as the game sees it (without the presses the UI took).
    [[nodiscard]] static PointerState state();
    /// Returns the pointer as it was read, every press included (for the UI's routing).
    [[nodiscard]] static PointerState rawState();

    /// Takes this frame's press away from the game: down, held and up of that finger are hidden
    /// until it is released (at once when it was released in this frame too). Without a press
    /// this frame it does nothing.
    void TakePress();
    /// True while the finger that is down was taken by TakePress.
    [[nodiscard]] bool pressTaken() const { return taken_; }
    /// Shows the finger that is down now, if it is still down in the next frame, as pressed in
    /// that frame (a press edge without a new touch), taken or not; from then on it is the
    /// game's: its hold, moves and release reach the game and no button hears its release.
    void HandOverHeldFinger() { handOver_ = true; }

    /// Replaces the source (for example a bot taking over from the mouse).
    void SetSource(std::unique_ptr<PointerSource> source);
    [[nodiscard]] PointerSource& source() const { return *source_; }

    void OnInput() override;

  private:
    void UpdateGameState();

    std::unique_ptr<PointerSource> source_;
    PointerState raw_;              // as read
    PointerState state_;            // as the game sees it
    bool wasHeld_ = false;          // the finger was down at the end of the last frame
    bool oldReleaseShown_ = false;  // this frame's release of that finger reaches the game
    bool taken_ = false;            // the finger down now (or last) belongs to the UI
    bool pressTakenNow_ = false;    // this frame's press was taken
    bool handOver_ = false;         // HandOverHeldFinger was asked for since the last read
    bool pressedAgain_ = false;     // this frame shows the held finger as pressed anew
    CurrentService<Input>::Registration registration_{*this};
};

/// A pointer driven by code, for tests: set what the pointer does, and the next frame reads
/// it. Press and release within one frame give a frame with both edges, in their order.
class ScriptedPointer final : public PointerSource {
  public:
    void Press(Vec2 position) { tracker_.Press(position); }
    void MoveTo(Vec2 position) { tracker_.Move(position); }
    void Release() { tracker_.Release(tracker_.position()); }
    PointerState Read() override { return tracker_.Read(); }

  private:
    PointerTracker tracker_;
};

}  // namespace skewer
