#pragma once
// AnimatorSystem: the engine service that evaluates animators. Each frame (step 8) it advances
// every live animator (enabled, on an object active in the hierarchy) of the engine running the
// frame by the scaled frame time and writes their poses, in the order the animators were created.
//
// Use (application start-up or a test):
//   Engine engine({.fixedFrameTime = 0.02f});
//   AnimatorSystem animators;
//   engine.AddService(animators);       // it leaves the engine again when it is destroyed
//
// Animators enter one list of live animators as they become live and leave it when they stop
// being live, so animators made before the system are evaluated as well. Main thread only.

#include <cstdint>

#include "platform/core/current_service.h"
#include "platform/core/frame_service.h"

namespace skewer {

class Animator;

class AnimatorSystem final : public FrameService {
  public:
    AnimatorSystem();
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    /// Returns the newest one alive (see current_service.h), or nullptr.
    [[nodiscard]] static AnimatorSystem* Current();

    /// Advances and writes every live animator of the current engine by `deltaTime` seconds.
    void OnMotion(float deltaTime) override;

  private:
    friend class Animator;
    /// Adds a live animator to the list, in creation order.
    static void Join(Animator& animator);
    /// Removes an animator that stopped being live.
    static void Leave(Animator& animator);

    CurrentService<AnimatorSystem>::Registration registration_{*this};
};

}  // namespace skewer
