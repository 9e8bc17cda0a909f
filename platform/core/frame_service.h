#pragma once
// FrameService: an engine service that the main loop calls at fixed points of each frame
// (input, physics, tweens, animators, drawing). Services register with Engine::AddService and
// are called in the order they were added. See Engine::Frame for the whole frame.
//
// A service and the engines it was added to may go in either order: a service leaves every
// engine it is in when it is destroyed, and an engine that goes first lets its services know.

#include <vector>

namespace skewer {

class Engine;

class FrameService {
  public:
    FrameService() = default;
    FrameService(const FrameService&) = delete;
    FrameService& operator=(const FrameService&) = delete;
    /// Leaves every engine it was added to.
    virtual ~FrameService();
    /// Step 1: read this frame's input.
    virtual void ReadInput() {}
    /// Step 4, once per physics step after the every-physics-step hooks: advance the
    /// simulation by `fixedDeltaTime` seconds and deliver its reports.
    virtual void StepPhysics(float /*fixedDeltaTime*/) {}
    /// Step 6: poll outside services (SDK callbacks land on the main thread here).
    virtual void PollExternal() {}
    /// Step 7: advance tweens by scaled and unscaled frame time, in seconds.
    virtual void UpdateTweens(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    /// Step 8: evaluate animators by scaled frame time, in seconds.
    virtual void Animate(float /*deltaTime*/) {}
    /// Step 12: draw the frame.
    virtual void Draw() {}
    /// Called just before a single-mode scene switch destroys the old scene's objects.
    virtual void BeforeSceneSwitch() {}

  private:
    friend class Engine;
    std::vector<Engine*> engines_;  // the engines it is added to (each removes itself first)
};

}  // namespace skewer
