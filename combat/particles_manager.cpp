#include "combat/particles_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace skewer {

void ParticlesManager::ParticlePool::InitializePool(Transform& _parentTransform) {
    parentTransform = _parentTransform;
    poolIndex = 0;
    pool.assign(static_cast<size_t>(std::max(0, poolSize)), {});
    for (auto& entry : pool) {
        if (!particleTemplate) break;
        SceneObject& copy = Instantiate(*particleTemplate, particleTemplate->transform().position(),
                                        particleTemplate->transform().rotation());
        entry = copy.GetComponent<ParticleSystem>();
        if (entry) entry->Stop(/*withChildren=*/true, /*clear=*/true);
        copy.transform().SetParent(&_parentTransform, /*worldPositionStays=*/true);
    }
}

ParticleSystem* ParticlesManager::ParticlePool::SpawnParticles(Vec3 pos, bool loop) {
    if (pool.empty() || !particleTemplate) return nullptr;
    Ref<ParticleSystem>& entry = pool[static_cast<size_t>(poolIndex)];
    if (!entry) entry = Instantiate(*particleTemplate).GetComponent<ParticleSystem>();
    ParticleSystem* ps = entry.get();
    if (ps) {
        Transform& t = ps->transform();
        t.SetLocalScale(particleTemplate->transform().localScale());
        t.SetRotation(particleTemplate->transform().rotation());
        if (Transform* parent = parentTransform.get()) t.SetParent(parent, true);
        ps->main.loop = loop;
        t.SetPosition(pos);
        ps->Play();
    }
    if (++poolIndex >= poolSize) poolIndex = 0;
    return ps;
}

ParticlesManager* ParticlesManager::Instance() {
    if (!instance) {
        if (SceneObject* t = Resources::Load("ParticlesManager")) {
            // Making the copy runs OnCreated, which sets `instance` and fills the pools.
            SceneObject& copy = Instantiate(*t);
            if (!instance) instance = copy.GetComponent<ParticlesManager>();
        }
    }
    return instance.get();
}

ParticleSystem* ParticlesManager::SpawnParticle(std::string_view _name, Vec3 _pos, bool loop) {
    for (ParticlePool& p : pools)
        if (p.name == _name) return p.SpawnParticles(_pos, loop);
    Log::Error("Particle Sytem with " + std::string(_name) + " not found.");
    return nullptr;
}

void ParticlesManager::OnCreated() {
    if (instance && instance.get() != this) {
        Destroy(object());
        return;
    }
    instance = *this;
    MarkPersistent(object());
    for (ParticlePool& p : pools) p.InitializePool(transform());
}

}  // namespace skewer
