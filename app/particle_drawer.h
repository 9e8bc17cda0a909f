#pragma once
// Hands every live particle system's particles to the renderer as camera-facing quads, just
// before each frame is drawn (one draw call per system).

#include <vector>

#include "platform/core/callback_list.h"
#include "platform/render/frame_data.h"

namespace skewer {

class Renderer;
class ParticleWorld;

class ParticleDrawer {
  public:
    ParticleDrawer(Renderer& renderer, ParticleWorld& particles);
    ~ParticleDrawer();
    ParticleDrawer(const ParticleDrawer&) = delete;
    ParticleDrawer& operator=(const ParticleDrawer&) = delete;

  private:
    void Submit();

    Renderer& renderer_;
    ParticleWorld& particles_;
    CallbackToken token_;
    std::vector<Billboard> quads_;  // reused every frame
};

}  // namespace skewer
