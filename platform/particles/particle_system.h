#pragma once
// ParticleSystem: a CPU particle effect on a scene object. Bursts and continuous emission,
// lifetime, start speed and size, colour over life, gravity, world or local simulation, child
// systems (ParticleSystems on objects below it), and a trigger module that reports particles
// entering volumes. The ParticleWorld service advances every live system each frame by scaled
// game time; the renderer draws particles() as camera-facing quads.
//
// Use:
//   auto& ps = object.AddComponent<ParticleSystem>();
//   ps.main.loop = false;
//   ps.emission.rateOverTime = 0;
//   ps.emission.bursts = {{.time = 0, .count = 30}};
//   ps.Play();
//
// Units: seconds, world units per second, world units (size), colours 0..1.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace skewer {

struct Particle {
    Vec3 position{0};  ///< world space, or local to the system when not simulating in world space
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color;
    bool inside = false;  ///< inside a trigger volume at the last check
};

struct ParticleBurst {
    float time = 0;  ///< seconds after the start of a cycle
    int count = 10;
};

/// A volume of the trigger module: a sphere in world space, given by a function so that any
/// collider (or anything else) can stand behind it.
struct ParticleTriggerVolume {
    std::function<bool(Vec3 worldPoint)> contains;
};

class ParticleSystem : public ComponentOf<ParticleSystem> {
  public:
    struct MainModule {
        float duration = 1;  ///< seconds of one emission cycle
        bool loop = true;
        bool playOnAwake = true;
        float startLifetime = 1;
        float startSpeed = 5;
        float startSize = 0.1f;
        Color startColor{1, 1, 1, 1};
        float gravityModifier = 0;  ///< multiple of world gravity (9.81 down)
        bool simulateInWorldSpace = true;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        float rateOverTime = 10;  ///< particles per second
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        float coneAngle = 25;  ///< degrees around the object's forward axis; 180 emits all round
        float radius = 0;      ///< emit from a sphere of this radius
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color end{1, 1, 1, 0};  ///< colour at the end of life (start colour at birth)
    };
    struct TriggerModule {
        bool enabled = false;
        std::vector<ParticleTriggerVolume> volumes;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    TriggerModule trigger;

    /// Starts emitting from the start of a cycle (this system and, with `withChildren`, those
    /// below it).
    void Play(bool withChildren = true);
    /// Stops emitting; with `clear` the living particles go too.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every living particle.
    void Clear(bool withChildren = true);
    [[nodiscard]] bool isPlaying() const { return playing_; }
    /// True while playing or while particles are alive.
    [[nodiscard]] bool isAlive() const { return playing_ || !particles_.empty(); }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

    /// Copies the particles that entered a trigger volume in the last step into `out` (cleared
    /// first; its storage is reused) and returns their count.
    int GetEnteringParticles(std::vector<Particle>& out) const;
    /// Number of particles that entered a trigger volume in the last step.
    [[nodiscard]] int enteringCount() const { return static_cast<int>(entering_.size()); }

    /// Advances the system by `dt` seconds of game time.
    void Simulate(float dt);

    void OnEnabled() override;
    void OnDisabled() override;

  private:
    void Emit(int count);
    void EmitDueBursts();

    std::vector<Particle> particles_;
    std::vector<uint32_t> entering_;  // indices into particles_ after the last step
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
};

}  // namespace skewer
