#pragma once
// FrameService: an engine service that the main loop calls at fixed steps of each frame. Each
// hook is named after the step of Engine::Frame it runs in; a service overrides the ones it
// needs. Within a step, services are called by their place (ServicePlace, declared by each
// service when it is made), and services of one place in the order they were added, so the
// order never hangs on the order of AddService calls.
//
// Use:
//   class Recorder final : public FrameService {
//     public:
//       Recorder() : FrameService(ServicePlace::kGame) {}
//       void OnDraw() override { /* ... */ }   // after the engine's own drawing
//   };
//   Recorder recorder;
//   engine.AddService(recorder);
//
// A service and the engines it was added to may go in either order: a service leaves every
// engine it is in when it is destroyed, and an engine that goes first lets its services know.

#include <cstdint>
#include <vector>

namespace skewer {

class Engine;

/// Where a service is called within each step of the frame, first to last.
enum class ServicePlace : uint8_t {
    kInput,          ///< reads the pointer for the frame
    kUserInterface,  ///< routes the pointer to the interface right after it was read
    kPhysics,        ///< steps the world; after the update, blends the poses between steps
    kOutside,        ///< outside SDKs' callbacks land on the main thread
    kTweens,         ///< tweens and delayed calls, which may start sounds
    kSound,          ///< the mixer moves on, with the sounds started by this frame's tweens
    kAnimators,      ///< animators pose the bones
    kParticles,      ///< particle systems move, after the bones that may carry them
    kDrawing,        ///< the 3D view, its particles and the interface are drawn
    kGame,           ///< the game's and tools' own services (results, watchers, recorders)
};

class FrameService {
  public:
    explicit FrameService(ServicePlace place = ServicePlace::kGame) : place_(place) {}
    FrameService(const FrameService&) = delete;
    FrameService& operator=(const FrameService&) = delete;
    /// Leaves every engine it was added to.
    virtual ~FrameService();

    [[nodiscard]] ServicePlace place() const { return place_; }

    /// Step 1, input: the pointer for this frame is read and routed.
    virtual void OnInput() {}
    /// Step 4, once per physics step, after the components' OnFixedUpdate: the simulation
    /// moves on by `fixedDeltaTime` seconds and its reports are delivered.
    virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}
    /// Step 6, after the update: the components' OnUpdate and the routines have run (physics
    /// blends interpolated poses here; outside SDK callbacks land here).
    virtual void OnAfterUpdate() {}
    /// Step 7, time: what runs on the clock moves on by the frame's scaled and unscaled time,
    /// in seconds (tweens and delayed calls, sound).
    virtual void OnAdvanceTime(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    /// Step 8, motion: the last movement before the components' OnLateUpdate, by scaled frame
    /// time in seconds (animators, particles).
    virtual void OnMotion(float /*deltaTime*/) {}
    /// Step 12, draw: the frame is drawn.
    virtual void OnDraw() {}
    /// Just before a single-mode scene switch destroys the old scene's objects.
    virtual void OnBeforeSceneSwitch() {}

  private:
    friend class Engine;
    ServicePlace place_;
    std::vector<Engine*> engines_;  // the engines it is added to (each removes itself first)
};

}  // namespace skewer
