#pragma once
// ParticlesManager: plays short particle effects by name from fixed pools of ready-made
// instances, handed out in turn, so that a spawn during play makes no object and allocates
// nothing (unless it must remake a destroyed instance). It survives scene loads and is made on
// first use from the "ParticlesManager" resource template, whose effect templates sit under its
// root (Resources::CreateTemplate) and so last as long as it.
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
        /// Plays the next instance at world position `pos`, under the manager again, with the
        /// template's scale and rotation; a destroyed instance is made again first. Returns
        /// nullptr when that instance is gone and so is the template.
        ParticleSystem* SpawnParticles(Vec3 pos, bool loop);

      private:
        std::vector<Ref<ParticleSystem>> pool;
        int poolIndex = 0;
        Ref<Transform> parentTransform;
        Vec3 templateScale{1};              // the template's local scale, as world scale
        Quat templateRotation{1, 0, 0, 0};  // the template's world rotation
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
