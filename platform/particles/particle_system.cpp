/*
 * Runs a particle effect on the CPU: Play() and Stop() set the cycle state, and Simulate() emits,
 * moves, ages and removes particles, then notes which of them entered a trigger volume. Emission
 * has two sources, timed bursts walked by nextBurst_ and a steady rate carried in emitDebt_, and
 * both pass through Emit(), which holds the particle cap. Enabling registers the system with the
 * current ParticleWorld, whose motion step calls Simulate().
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/particles/particle_world.h"

namespace skewer {
namespace {

constexpr float kGravity = 9.81f;  // units per second squared, downwards

// A direction inside a cone of `angleDegrees` around +z, from the engine's random source.
Vec3 RandomConeDirection(float angleDegrees) {
    // Picking z evenly between the cone's cosine and 1 spreads directions evenly over the cap; 180
    // degrees gives a cosine of -1 and so the whole sphere.
    const float cosMax = std::cos(glm::radians(std::clamp(angleDegrees, 0.0f, 180.0f)));
    const float z = Random::Range(cosMax, 1.0f);
    const float phi = Random::Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Calls f on every system below `o` (inactive objects included), depth-first, without
// gathering them first: a pooled effect replays without allocating.
template <class F>
void ForEachSystemBelow(SceneObject& o, F&& f) {
    for (size_t i = 0; i < o.childCount(); ++i) {
        SceneObject& child = o.child(i);
        for (size_t c = 0; c < child.componentCount(); ++c)
            if (auto* ps = dynamic_cast<ParticleSystem*>(&child.component(c))) f(*ps);
        ForEachSystemBelow(child, f);
    }
}

// Sorts bursts by time, keeping the order of equal times, in place (std::stable_sort takes a
// heap buffer).
void SortBursts(std::vector<ParticleBurst>& bursts) {
    const auto earlier = [](const ParticleBurst& a, const ParticleBurst& b) {
        return a.time < b.time;
    };
    // Insertion sort: upper_bound finds the slot after equal times, and the rotate moves the burst
    // there.
    for (auto it = bursts.begin(); it != bursts.end(); ++it)
        std::rotate(std::upper_bound(bursts.begin(), it, *it, earlier), it, it + 1);
}

}  // namespace

void ParticleSystem::Play(bool withChildren) {
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
    particles_.reserve(static_cast<size_t>(std::max(0, main.maxParticles)));
    entering_.reserve(particles_.capacity());
    // EmitDueBursts() stops at the first burst not yet due, so the list must be in time order.
    SortBursts(emission.bursts);
    // The walk reaches every depth itself, so each child is played without its own children.
    if (withChildren) ForEachSystemBelow(object(), [](ParticleSystem& c) { c.Play(false); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    playing_ = false;
    if (clear) Clear(false);
    if (withChildren)
        ForEachSystemBelow(object(), [clear](ParticleSystem& c) { c.Stop(false, clear); });
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    // entering_ holds indices into particles_, so the two are emptied together.
    entering_.clear();
    if (withChildren) ForEachSystemBelow(object(), [](ParticleSystem& c) { c.Clear(false); });
}

int ParticleSystem::GetEnteringParticles(std::vector<Particle>& out) const {
    out.clear();
    for (uint32_t i : entering_) out.push_back(particles_[i]);
    return static_cast<int>(out.size());
}

void ParticleSystem::OnEnabled() {
    if (ParticleWorld* w = ParticleWorld::Current()) w->Add(*this);
    // Disabling leaves playing_ set, so a system enabled again midway carries on instead of
    // restarting its cycle.
    if (main.playOnAwake && !playing_) Play(false);
}

void ParticleSystem::OnDisabled() {
    if (ParticleWorld* w = ParticleWorld::Current()) w->Remove(*this);
}

void ParticleSystem::EmitDueBursts() {
    while (nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= cycleTime_)
        Emit(emission.bursts[nextBurst_++].count);
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const Quat rot = t.rotation();
    const Vec3 origin = t.position();
    for (int i = 0; i < count; ++i) {
        // At the cap the rest of the count is dropped, not kept for later.
        if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
        Particle p;
        const Vec3 dir = RandomConeDirection(shape.coneAngle);
        const Vec3 offset = dir * shape.radius;
        if (main.simulateInWorldSpace) {
            p.position = origin + rot * offset;
            p.velocity = rot * dir * main.startSpeed;
        } else {
            p.position = offset;
            p.velocity = dir * main.startSpeed;
        }
        p.lifetime = main.startLifetime;
        p.size = main.startSize;
        p.color = main.startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    // Emission over this step.
    if (playing_) {
        cycleTime_ += dt;
        EmitDueBursts();
        emitDebt_ += emission.rateOverTime * dt;
        // The fraction carries over: at 10 per second and steps of 0.016 s, each step adds 0.16,
        // so the seventh reaches 1.12, emits one and keeps 0.12.
        const int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(whole);
        Emit(whole);
        if (cycleTime_ >= main.duration) {
            if (main.loop) {
                // The overshoot is kept so that cycles do not drift: duration 1 and time 1.02
                // restart at 0.02. The floor keeps fmod from a zero divisor.
                cycleTime_ = std::fmod(cycleTime_, std::max(main.duration, 1e-4f));
                nextBurst_ = 0;
                EmitDueBursts();  // bursts early in the new cycle
            } else {
                playing_ = false;
            }
        }
    }

    // Motion, ageing and colour.
    const Vec3 gravity(0, -kGravity * main.gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (colorOverLifetime.enabled)
            p.color = LerpColor(main.startColor, colorOverLifetime.end,
                                std::clamp(p.age / std::max(p.lifetime, 1e-4f), 0.0f, 1.0f));
    }
    // Erasing shifts later particles, so it comes before the trigger pass stores indices.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Trigger module: which particles went from outside every volume to inside one.
    entering_.clear();
    if (!trigger.enabled || trigger.volumes.empty()) return;
    const Transform& t = transform();
    for (uint32_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        const Vec3 world = main.simulateInWorldSpace ? p.position : t.TransformPoint(p.position);
        bool inside = false;
        for (const ParticleTriggerVolume& v : trigger.volumes)
            if (v.contains && v.contains(world)) inside = true;
        // A particle born inside a volume counts as entering at its first check; passing straight
        // from one volume into another does not count again.
        if (inside && !p.inside) entering_.push_back(i);
        p.inside = inside;
    }
}

}  // namespace skewer
