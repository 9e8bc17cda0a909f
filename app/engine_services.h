#pragma once
// Every engine service a run of the game needs, made and registered with the engine: input and
// the user interface's pointer routing, physics, particles, tweens, animators, sound, outside
// SDK polling, drawing (the 3D scene, particles and the user interface). Each service's place
// (frame_service.h) decides when it runs in the frame.
// Tests and the executable make one of these instead of wiring the services by hand.
//
// Use:
//   EngineServices services({.sound = false}, /*window=*/nullptr);   // headless: null drawing
//   if (!services.ok()) Log::Error(services.error());
//   Engine engine({.seed = 1, .fixedFrameTime = 1 / 60.f});
//   services.Register(engine);

#include <memory>
#include <string>

#include "app/particle_drawer.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/host/sdl/window.h"
#include "platform/input/input.h"
#include "platform/particles/particle_world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_drawer.h"
#include "platform/tween/tweener.h"
#include "platform/ui/ui_system.h"

namespace skewer {

/// Polls the social SDK once per frame so that its callbacks land on the main thread.
class SocialSdkPoller final : public FrameService {
  public:
    SocialSdkPoller() : FrameService(ServicePlace::kOutside) {}
    void OnAfterUpdate() override;
};

struct ServiceOptions {
    bool sound = false;  ///< open the sound device (falls back to silence)
};

class EngineServices {
  public:
    /// Makes the services; `window` null draws with the null back end. Check ok() after.
    EngineServices(const ServiceOptions& options, Window* window);
    ~EngineServices();

    /// False when drawing could not be set up; error() says why.
    [[nodiscard]] bool ok() const { return renderer != nullptr; }
    [[nodiscard]] const std::string& error() const { return error_; }

    /// Adds every service to `engine`.
    void Register(Engine& engine);

    Input input;
    UiSystem ui;  ///< routes the pointer to the user interface right after Input reads it
    PhysicsWorld physics;
    ParticleWorld particles;
    Tweener tweens;
    AnimatorSystem animators;
    AudioSystem audio;
    SocialSdkPoller social;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<ParticleDrawer> particleDrawer;
    std::unique_ptr<UiDrawer> uiDrawer;

  private:
    std::string error_;
};

}  // namespace skewer
