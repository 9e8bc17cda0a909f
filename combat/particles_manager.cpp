/*
 * Keeps one persistent manager whose pools are filled when it is created and then recycled. A
 * spawn finds its pool by name, takes the next instance in turn, resets its parent, scale,
 * rotation and position, and plays it. OnCreated must run before the first spawn, because it gives
 * each pool its instances and parent; until then SpawnParticles returns nullptr.
 */
#include "combat/particles_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace skewer {

void ParticlesManager::ParticlePool::InitializePool(Transform& _parentTransform) {
    parentTransform = _parentTransform;
    poolIndex = 0;
    // A negative poolSize counts as zero, and an empty pool makes SpawnParticles return nullptr.
    pool.assign(static_cast<size_t>(std::max(0, poolSize)), {});
    if (!particleTemplate) return;
    const Transform& t = particleTemplate->transform();
    templateScale = t.localScale();
    templateRotation = t.rotation();
    for (auto& entry : pool) {
        SceneObject& copy = Instantiate(*particleTemplate, t.position(), templateRotation);
        entry = copy.GetComponent<ParticleSystem>();
        if (entry) entry->Stop(/*withChildren=*/true, /*clear=*/true);
        copy.transform().SetParent(&_parentTransform, /*worldPositionStays=*/true);
    }
}

ParticleSystem* ParticlesManager::ParticlePool::SpawnParticles(Vec3 pos, bool loop) {
    Transform* parent = parentTransform.get();
    if (pool.empty() || !parent) return nullptr;
    Ref<ParticleSystem>& entry = pool[static_cast<size_t>(poolIndex)];
    // With three instances the index runs 0, 1, 2, 0, so the fourth spawn reuses the first
    // instance even if its effect is still playing.
    if (++poolIndex >= static_cast<int>(pool.size())) poolIndex = 0;
    // A destroyed instance is made again, while its template lasts.
    if (!entry && particleTemplate)
        entry = Instantiate(*particleTemplate, &parent->object()).GetComponent<ParticleSystem>();
    ParticleSystem* ps = entry.get();
    if (!ps) return nullptr;
    // Back under the manager first, so the caller's parent leaves no trace on the pose.
    Transform& t = ps->transform();
    t.SetParent(parent, /*worldPositionStays=*/false);
    // Cancels the manager's own scale: under a parent scaled by 2, a template scale of 1 becomes
    // 0.5 locally and 1 in the world.
    t.SetLocalScale(SafeDivide(templateScale, parent->lossyScale()));
    t.SetRotation(templateRotation);
    t.SetPosition(pos);
    ps->main.loop = loop;
    ps->Play();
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
        // A second manager removes itself before filling its pools, so the first stays the one in
        // use.
        Destroy(object());
        return;
    }
    instance = *this;
    MarkPersistent(object());
    for (ParticlePool& p : pools) p.InitializePool(transform());
}

}  // namespace skewer
