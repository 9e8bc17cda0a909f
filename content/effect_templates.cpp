/*
 * Registers a pool manager whose builder makes the blood burst template under the manager's own
 * object, then lists it in the pools under the name that callers ask for. The burst is two
 * particle systems, a fine spray and a child with fewer, larger drops that borrows the spray's
 * settings.
 */
#include "content/effect_templates.h"

#include "combat/particles_manager.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/particles/particle_system.h"

namespace skewer::content {
namespace {

constexpr int kBloodSplatPoolSize = 8;

// A short red burst that sprays upward and falls back; a template owned by `owner`.
SceneObject& BuildBloodSplat(SceneObject& owner) {
    SceneObject& fx = Resources::CreateTemplate(owner, "BloodSplat");
    fx.transform().SetRotation(EulerDegrees({-90, 0, 0}));  // forward points up
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.main.loop = false;
    ps.main.duration = 0.6f;
    ps.main.startLifetime = 0.6f;
    ps.main.startSpeed = 4;
    ps.main.startSize = 0.12f;
    ps.main.startColor = {0.75f, 0.02f, 0.02f, 1};
    ps.main.gravityModifier = 1.5f;
    ps.main.maxParticles = 64;
    // With no steady rate, the burst at time 0 is the sole source: 40 particles, within the cap of
    // 64.
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{.time = 0, .count = 40}};
    ps.shape.coneAngle = 40;
    ps.shape.radius = 0.1f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.end = {0.35f, 0, 0, 0};

    // A few slower, bigger drops as a child system.
    SceneObject& drops = CreateObject("Drops", &fx);
    auto& d = drops.AddComponent<ParticleSystem>();
    // Copies the whole main block, so duration, lifetime, colour and gravity match the spray. The
    // lines that change speed, size and cap must come after it, or the copy would overwrite them.
    d.main = ps.main;
    d.main.startSpeed = 2;
    d.main.startSize = 0.2f;
    d.main.maxParticles = 16;
    d.emission.rateOverTime = 0;
    d.emission.bursts = {{.time = 0, .count = 8}};
    d.shape.coneAngle = 25;
    d.colorOverLifetime = ps.colorOverLifetime;
    return fx;
}

}  // namespace

void RegisterEffectTemplates() {
    Resources::Register("ParticlesManager", [](SceneObject& root) {
        auto& manager = root.AddComponent<ParticlesManager>();
        manager.pools = {{"BloodSplat", BuildBloodSplat(root), kBloodSplatPoolSize}};
    });
}

}  // namespace skewer::content
