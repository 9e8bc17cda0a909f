// Particle systems: bursts, continuous emission, lifetime, loops, child systems, triggers.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/particles/collider_volume.h"
#include "platform/particles/particle_system.h"
#include "platform/particles/particle_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace skewer {
namespace {

// Steps ParticleWorld through an engine with fixed frames and checks particle counts, ages and
// positions. MakeBurst gives a short one-shot effect, which the tests adjust before the first
// frame, since the systems start playing by themselves in it. Within a frame new particles are
// emitted and then aged, and trigger handlers run inside the same frame, so a handler may change
// the set of live systems in the middle of it. ColliderVolume turns physics colliders into trigger
// volumes.
class ParticleTest : public testing::Test {
  protected:
    ParticleTest() { engine.AddService(world); }
    ParticleSystem& MakeBurst(SceneObject* parent = nullptr) {
        SceneObject& o = CreateObject("fx", parent);
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.main.loop = false;
        ps.main.duration = 0.5f;
        ps.main.startLifetime = 0.3f;
        ps.emission.rateOverTime = 0;
        ps.emission.bursts = {{.time = 0, .count = 12}};
        return ps;
    }
    PhysicsWorld physics;
    ParticleWorld world;
    // Declared last, so it is destroyed first, while the world it was given still exists.
    Engine engine{{.seed = 3, .fixedFrameTime = 0.1f}};
};

TEST_F(ParticleTest, BurstEmitsOnceAndParticlesDieAtTheirLifetime) {
    ParticleSystem& ps = MakeBurst();
    engine.Frame();  // emitted, then aged 0.1 s
    EXPECT_EQ(ps.particleCount(), 12);
    engine.Frame();
    EXPECT_EQ(ps.particleCount(), 12);
    engine.Frame();  // 0.3 s old: at the end of their lifetime
    EXPECT_EQ(ps.particleCount(), 0);
    // Six frames make 0.6 s, past the duration of 0.5 s, so the system has stopped by itself.
    engine.RunFrames(3);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0) << "a finished, non-looping system emits no more";
}

TEST_F(ParticleTest, ContinuousEmissionFollowsTheRateAndLoops) {
    auto& ps = CreateObject("fx").AddComponent<ParticleSystem>();
    // Longer than the run, so no particle dies and the count is simply what was emitted.
    ps.main.startLifetime = 10;
    ps.main.duration = 1;
    ps.emission.rateOverTime = 20;
    engine.RunFrames(25);  // 2.5 s at 20 per second
    // The 2.5 s cover two loop ends, and 20 * 2.5 = 50 shows that no emission is lost or doubled
    // there.
    EXPECT_EQ(ps.particleCount(), 50);
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleTest, StopWithChildrenClearsTheWholeEffect) {
    ParticleSystem& parent = MakeBurst();
    ParticleSystem& child = MakeBurst(&parent.object());
    engine.Frame();
    // Without live particles the zero counts after Stop would prove nothing.
    ASSERT_GT(child.particleCount(), 0);
    parent.Stop(/*withChildren=*/true, /*clear=*/true);
    EXPECT_EQ(parent.particleCount(), 0);
    EXPECT_EQ(child.particleCount(), 0);
    EXPECT_FALSE(child.isPlaying());
    parent.Play();
    engine.Frame();
    EXPECT_EQ(child.particleCount(), 12);
}

TEST_F(ParticleTest, GravityPullsParticlesDownInWorldSpace) {
    ParticleSystem& ps = MakeBurst();
    ps.main.startSpeed = 0;
    ps.main.gravityModifier = 1;
    ps.object().transform().SetPosition({0, 5, 0});
    // 0.2 s is within the 0.3 s lifetime, so the particles are still there to compare. With no
    // start speed only gravity moves them.
    engine.RunFrames(2);
    for (const Particle& p : ps.particles()) EXPECT_LT(p.position.y, 5.0f);
}

TEST_F(ParticleTest, TriggerReportsOnlyParticlesThatEnterOnce) {
    class Listener : public ComponentOf<Listener> {
      public:
        std::vector<int> counts;
        std::vector<Particle> entering;
        void OnParticleTrigger() override {
            counts.push_back(
                object().GetComponent<ParticleSystem>()->GetEnteringParticles(entering));
        }
    };
    ParticleSystem& ps = MakeBurst();
    ps.main.startSpeed = 0;  // all particles sit at the origin
    ps.main.startLifetime = 5;
    ps.trigger.enabled = true;
    ps.trigger.volumes.push_back({[](Vec3 p) { return glm::length(p) < 1; }});
    auto& listener = ps.object().AddComponent<Listener>();
    engine.RunFrames(4);
    // One entry of 12 means one report in four frames, although the particles stay inside.
    EXPECT_EQ(listener.counts, std::vector<int>{12}) << "inside afterwards is not entering";
}

TEST(ParticleWorldTest, EveryLiveSystemStepsOnceAFrameWhateverTriggerHandlersChange) {
    // Systems become live in the order earlier, handler, later; the handler's particles enter
    // its trigger volume in the first frame, and its report changes the list of live systems.
    class Hook : public ComponentOf<Hook> {
      public:
        std::function<void()> onTrigger;
        void OnParticleTrigger() override { onTrigger(); }
    };
    struct Systems {
        ParticleSystem *earlier, *handler, *later, *added;
    };
    struct Case {
        const char* name;
        std::function<void(Systems&)> change;
    };
    const Case cases[] = {
        {"disables an earlier system", [](Systems& s) { s.earlier->SetEnabled(false); }},
        {"disables itself", [](Systems& s) { s.handler->SetEnabled(false); }},
        {"disables and enables an earlier system",
         [](Systems& s) {
             s.earlier->SetEnabled(false);
             s.earlier->SetEnabled(true);
         }},
        {"enables a new system", [](Systems& s) { s.added->SetEnabled(true); }},
    };
    constexpr float kDt = 0.1f;
    for (const Case& c : cases) {
        ParticleWorld world;
        Engine engine({.fixedFrameTime = kDt});
        engine.AddService(world);
        auto make = [](const char* name) -> ParticleSystem& {
            auto& ps = CreateObject(name).AddComponent<ParticleSystem>();
            ps.main.loop = false;
            ps.main.duration = 10;
            ps.main.startLifetime = 10;
            ps.main.startSpeed = 0;
            ps.emission.rateOverTime = 0;
            ps.emission.bursts = {{.time = 0, .count = 4}};
            return ps;
        };
        // The order of creation is the order in which they become live, so the handler has a
        // neighbour on each side in the list.
        Systems s{&make("earlier"), &make("handler"), &make("later"), &make("added")};
        s.added->SetEnabled(false);
        s.handler->trigger.enabled = true;
        s.handler->trigger.volumes.push_back({[](Vec3) { return true; }});
        // Holds references to s and c, which both live past RunFrames, where the handler runs.
        s.handler->object().AddComponent<Hook>().onTrigger = [&s, &c] { c.change(s); };

        engine.RunFrames(2);
        for (ParticleSystem* ps : {s.earlier, s.handler, s.later, s.added}) {
            if (!ps->isLive()) continue;
            ASSERT_EQ(ps->particleCount(), 4) << c.name << ": " << ps->object().name();
            // Two steps of 0.1 s give 0.2; a skipped step would show 0.1 and a doubled one 0.3.
            // The system added during the first frame must reach 0.2 too, so it is stepped in the
            // frame that enables it.
            EXPECT_NEAR(ps->particles()[0].age, 2 * kDt, 1e-5)
                << c.name << ": " << ps->object().name() << " stepped a wrong number of times";
        }
    }
}

TEST_F(ParticleTest, ColliderVolumesHoldTheirShapeAndNothingOnceGone) {
    SceneObject& zone = CreateObject("zone");
    zone.transform().SetPosition({0, 0, 5});
    zone.transform().SetLocalScale(Vec3(2));
    auto& sphere = zone.AddComponent<SphereCollider>();
    sphere.SetRadius(1);  // 2 m across the world after the scale
    sphere.SetTrigger(true);
    SceneObject& wall = CreateObject("wall");
    auto& box = wall.AddComponent<BoxCollider>();
    box.SetSize({1, 4, 1});
    const ParticleTriggerVolume inSphere = ColliderVolume(sphere);
    const ParticleTriggerVolume inBox = ColliderVolume(box);
    // The radius of 1 is scaled by 2, so along y the sphere ends at 2: 1.9 is in and 2.1 is out.
    EXPECT_TRUE(inSphere.contains({0, 1.9f, 5}));
    EXPECT_FALSE(inSphere.contains({0, 2.1f, 5}));
    // The box reaches 0.5 along x and 2 along y from its centre.
    EXPECT_TRUE(inBox.contains({0.4f, 1.9f, 0}));
    EXPECT_FALSE(inBox.contains({0.6f, 0, 0}));
    DestroyImmediate(zone);
    // The centre was inside; with the collider destroyed the volume must answer false for it and
    // not reach for the old object.
    EXPECT_FALSE(inSphere.contains({0, 0, 5}));
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    auto run = [](uint64_t seed) {
        ParticleWorld w;
        Engine e({.seed = seed, .fixedFrameTime = 0.1f});
        e.AddService(w);
        auto& ps = CreateObject("fx").AddComponent<ParticleSystem>();
        // Spreads the directions, so that different seeds give different positions.
        ps.shape.coneAngle = 60;
        e.RunFrames(5);
        return ps.particles().back().position;
    };
    EXPECT_EQ(run(9), run(9));
    EXPECT_NE(run(9), run(10));
}

}  // namespace
}  // namespace skewer
