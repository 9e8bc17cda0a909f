#include "platform/particles/particle_world.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/particles/particle_system.h"

namespace skewer {
namespace {
ParticleWorld* current = nullptr;
}  // namespace

ParticleWorld::ParticleWorld() : previous_(current) {
    current = this;
}

ParticleWorld::~ParticleWorld() {
    if (current == this) current = previous_;
}

ParticleWorld* ParticleWorld::Current() {
    return current;
}

void ParticleWorld::Add(ParticleSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), system.id()) == systems_.end())
        systems_.push_back(system.id());
}

void ParticleWorld::Remove(ParticleSystem& system) {
    std::erase(systems_, system.id());
}

void ParticleWorld::Animate(float deltaTime) {
    // Index walk: a trigger report may add or remove systems.
    for (size_t i = 0; i < systems_.size(); ++i) {
        auto* ps = static_cast<ParticleSystem*>(ResolveObject(systems_[i]));
        if (!ps) continue;
        ps->Simulate(deltaTime);
        if (ps->enteringCount() == 0) continue;
        const ObjectId id = ps->id();
        SceneObject& o = ps->object();
        for (size_t c = 0; c < o.componentCount() && ResolveObject(id); ++c)
            o.component(c).OnParticleTrigger();
    }
    std::erase_if(systems_, [](ObjectId id) { return ResolveObject(id) == nullptr; });
}

}  // namespace skewer
