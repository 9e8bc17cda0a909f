/*
 * Makes the renderer and the two drawers built on it, then hands the members to the engine as
 * frame services. When no renderer can be made the drawers stay null and ok() is false, with the
 * reason left in error_.
 */
#include "app/engine_services.h"

#include "platform/audio/audio_backend.h"
#include "platform/host/make_renderer.h"
#include "platform/services/social_sdk.h"

namespace skewer {

void SocialSdkPoller::OnAfterUpdate() {
    SocialSdk::Current().Poll();
}

EngineServices::EngineServices(const ServiceOptions& options, Window* window)
    : input(std::make_unique<ScriptedPointer>()), audio(MakeAudioBackend(options.sound)) {
    renderer = MakeRenderer(window, error_);
    if (renderer) {
        particleDrawer = std::make_unique<ParticleDrawer>(*renderer, particles);
        uiDrawer = std::make_unique<UiDrawer>(*renderer, ui);
    }
}

EngineServices::~EngineServices() {
    // Both drawers were made with a reference to the renderer, so they are destroyed before it.
    uiDrawer.reset();
    particleDrawer.reset();
    renderer.reset();
}

void EngineServices::Register(Engine& engine) {
    engine.AddService(input);
    engine.AddService(ui);
    engine.AddService(physics);
    engine.AddService(social);
    engine.AddService(tweens);
    engine.AddService(animators);
    engine.AddService(particles);
    engine.AddService(audio);
    if (renderer) engine.AddService(*renderer);
}

}  // namespace skewer
