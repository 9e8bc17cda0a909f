#pragma once
// ParticleWorld: advances every live ParticleSystem by scaled game time once per frame (in the
// animation step, after tweens) and tells components on a system's object when particles
// entered its trigger volumes (OnParticleTrigger), at most once per frame.

#include <vector>

#include "platform/core/frame_service.h"
#include "platform/core/object.h"
#include "platform/particles/particle_system.h"

namespace skewer {

class ParticleWorld final : public FrameService {
  public:
    ParticleWorld();
    ~ParticleWorld() override;
    ParticleWorld(const ParticleWorld&) = delete;
    ParticleWorld& operator=(const ParticleWorld&) = delete;

    /// Returns the installed service, or nullptr.
    [[nodiscard]] static ParticleWorld* Current();

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    [[nodiscard]] size_t systemCount() const { return systems_.size(); }
    /// Calls `f(ParticleSystem&)` for every live system, in the order they became live.
    template <class F>
    void ForEach(F&& f) const {
        for (ObjectId id : systems_)
            if (Object* o = ResolveObject(id)) f(*static_cast<ParticleSystem*>(o));
    }

    void Animate(float deltaTime) override;

  private:
    std::vector<ObjectId> systems_;
    ParticleWorld* previous_;
};

}  // namespace skewer
