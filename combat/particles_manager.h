#pragma once
// ParticlesManager: plays short particle effects by name from fixed pools of ready-made
// instances, handed out in turn, so that no object is made during play. It survives scene
// loads and is made on first use from the "ParticlesManager" resource template.
//
// Use:
//   if (ParticleSystem* fx = ParticlesManager::Instance()->SpawnParticle("BloodSplat", pos, false))
//       fx->transform().SetRotation(rot);

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/particles/particle_system.h"

namespace skewer {

class ParticlesManager : public ComponentOf<ParticlesManager> {
  public:
    /// One named effect and its instances.
    struct ParticlePool {
        ParticlePool() = default;
        ParticlePool(std::string _name, Ref<SceneObject> _template, int _poolSize)
            : name(std::move(_name)), particleTemplate(_template), poolSize(_poolSize) {}

        std::string name;
        Ref<SceneObject> particleTemplate;  ///< its root carries a ParticleSystem
        int poolSize = 1;

        /// Makes `poolSize` silent instances under `_parentTransform`.
        void InitializePool(Transform& _parentTransform);
        /// Plays the next instance at `pos`; a destroyed instance is made again first.
        ParticleSystem* SpawnParticles(Vec3 pos, bool loop);

      private:
        std::vector<Ref<ParticleSystem>> pool;
        int poolIndex = 0;
        Ref<Transform> parentTransform;
    };

    std::vector<ParticlePool> pools;

    /// Returns the live manager, making it from the "ParticlesManager" template when there is
    /// none; nullptr when that template cannot be loaded.
    [[nodiscard]] static ParticlesManager* Instance();

    /// Plays the first pool named exactly `_name` at `_pos`; logs an error and returns nullptr
    /// when no pool has that name.
    ParticleSystem* SpawnParticle(std::string_view _name, Vec3 _pos, bool loop);

    void OnCreated() override;

  private:
    static inline Ref<ParticlesManager> instance;
};

}  // namespace skewer
