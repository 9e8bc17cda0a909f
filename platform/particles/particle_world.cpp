#include "platform/particles/particle_world.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/particles/particle_system.h"

namespace skewer {

ParticleWorld::ParticleWorld() : FrameService(ServicePlace::kParticles) {}
ParticleWorld::~ParticleWorld() = default;

ParticleWorld* ParticleWorld::Current() {
    return CurrentService<ParticleWorld>::Get();
}

void ParticleWorld::Add(ParticleSystem& system) {
    const auto it = std::find_if(systems_.begin(), systems_.end(),
                                 [&](const Entry& e) { return e.id == system.id(); });
    // Removed and added again during a step: it keeps its place, so it steps at most once.
    if (it != systems_.end())
        it->live = true;
    else
        systems_.push_back({system.id(), true});
}

void ParticleWorld::Remove(ParticleSystem& system) {
    const auto it = std::find_if(systems_.begin(), systems_.end(),
                                 [&](const Entry& e) { return e.id == system.id(); });
    if (it == systems_.end()) return;
    // While the step walks the list, entries only change their flag, so none shifts.
    if (stepping_)
        it->live = false;
    else
        systems_.erase(it);
}

size_t ParticleWorld::systemCount() const {
    return static_cast<size_t>(
        std::count_if(systems_.begin(), systems_.end(), [](const Entry& e) { return e.live; }));
}

void ParticleWorld::OnMotion(float deltaTime) {
    // A trigger report may add systems (appended, stepped in this walk) or remove them (kept
    // as dead entries until the walk ends), so the index walk never skips or repeats one.
    stepping_ = true;
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (!systems_[i].live) continue;
        auto* ps = static_cast<ParticleSystem*>(ResolveObject(systems_[i].id));
        if (!ps) continue;
        ps->Simulate(deltaTime);
        if (ps->enteringCount() == 0) continue;
        const ObjectId id = ps->id();
        SceneObject& o = ps->object();
        for (size_t c = 0; c < o.componentCount() && ResolveObject(id); ++c)
            o.component(c).OnParticleTrigger();
    }
    stepping_ = false;
    std::erase_if(systems_,
                  [](const Entry& e) { return !e.live || ResolveObject(e.id) == nullptr; });
}

}  // namespace skewer
