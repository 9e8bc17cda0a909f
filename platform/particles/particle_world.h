#pragma once
// ParticleWorld: advances every live ParticleSystem by scaled game time once per frame (in the
// motion step, after the animators) and tells components on a system's object when particles
// entered its trigger volumes (OnParticleTrigger), at most once per frame. Those reports may
// enable and disable systems: every system live at its turn is still stepped exactly once.

#include <vector>

#include "platform/core/current_service.h"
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

    /// Returns the newest one alive (see current_service.h), or nullptr.
    [[nodiscard]] static ParticleWorld* Current();

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    [[nodiscard]] size_t systemCount() const;
    /// Calls `f(ParticleSystem&)` for every live system, in the order they became live.
    template <class F>
    void ForEach(F&& f) const {
        for (const Entry& e : systems_)
            if (e.live)
                if (Object* o = ResolveObject(e.id)) f(*static_cast<ParticleSystem*>(o));
    }

    void OnMotion(float deltaTime) override;

  private:
    struct Entry {
        ObjectId id;
        bool live;  // false once removed while the step walks the list; dropped after it
    };

    std::vector<Entry> systems_;
    bool stepping_ = false;
    CurrentService<ParticleWorld>::Registration registration_{*this};
};

}  // namespace skewer
