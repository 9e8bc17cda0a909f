#pragma once
// The two ends of a replay inside the engine's frame.
//
// InputRecorder: a frame service that adds each frame to a Replay at the frame's end: the
// pointer as the Input service read it (before the user interface took a press), the frame's
// real frame time and the screen size.
// ReplayPointer: the pointer source of a replay; the replay loop sets the state the next frame
// reads.
//
// Use:
//   Replay replay{.seed = 7, .screen = {540, 960}};
//   InputRecorder recorder(replay);
//   engine.AddService(recorder);           // every later frame is added
//
//   auto pointer = std::make_unique<ReplayPointer>();
//   ReplayPointer& feed = *pointer;
//   services.input.SetSource(std::move(pointer));
//   feed.Set(frame.pointer); engine.Frame(frame.frameTime);

#include "app/replay_file.h"
#include "platform/core/frame_service.h"
#include "platform/input/input.h"

namespace skewer::app {

class InputRecorder final : public FrameService {
  public:
    /// Adds frames to `replay`, which must outlive the recorder's registration.
    explicit InputRecorder(Replay& replay) : replay_(replay) {}

    /// Adds this frame: step 12, when its frame time is known and its input was read.
    void OnDraw() override;

  private:
    Replay& replay_;
};

class ReplayPointer final : public PointerSource {
  public:
    /// Sets the state the next frame reads.
    void Set(const PointerState& state) { state_ = state; }
    PointerState Read() override { return state_; }

  private:
    PointerState state_;
};

}  // namespace skewer::app
