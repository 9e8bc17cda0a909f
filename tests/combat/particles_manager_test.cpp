// Pooled particle effects by name, and the particle trigger broadcaster.
#include <gtest/gtest.h>

#include "combat/particle_trigger_broadcaster.h"
#include "combat/particles_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/particles/particle_world.h"

namespace skewer {
namespace {

// Counts runs of the template builder. It is a global that outlives each fixture, so the fixture
// sets it back to 0.
int templateBuilds = 0;

// Registers a "ParticlesManager" template with pools "BloodSplat" (3), "Spark" (1) and a second
// "BloodSplat" (2) that must never be used.
void RegisterTemplate() {
    Resources::Register("ParticlesManager", [](SceneObject& root) {
        ++templateBuilds;
        auto effect = [&](const char* name) -> SceneObject& {
            SceneObject& fx = Resources::CreateTemplate(root, name);
            // This turn and the half scale are the template pose that a reused instance must get
            // back, whatever was done to it in between.
            fx.transform().SetRotation(EulerDegrees({-90, 0, 0}));
            fx.transform().SetLocalScale(Vec3(0.5f));
            auto& ps = fx.AddComponent<ParticleSystem>();
            ps.main.loop = false;
            ps.emission.bursts = {{.time = 0, .count = 5}};
            return fx;
        };
        auto& m = root.AddComponent<ParticlesManager>();
        // Each entry is a name, an effect template and a number of instances. The order matters,
        // because a lookup by name takes the first match; the second "BloodSplat" pool still gets
        // its two instances.
        m.pools = {{"BloodSplat", effect("Blood"), 3},
                   {"Spark", effect("Spark"), 1},
                   {"BloodSplat", effect("Other"), 2}};
    });
}

class ParticlesManagerTest : public testing::Test {
  protected:
    ParticlesManagerTest() {
        engine.AddService(particles);
        RegisterTemplate();
        templateBuilds = 0;
        // An empty scene, so that a test can load one and see what outlives the change.
        engine.scenes().Register(1, "Game", [] {});
    }
    // Declared before the engine: members are destroyed in reverse order, so the engine goes first
    // and the particle world outlives it.
    ParticleWorld particles;
    Engine engine{{.fixedFrameTime = 0.02f}};
};

TEST_F(ParticlesManagerTest, FirstUseMakesTheManagerOnceAndItSurvivesSceneLoads) {
    ParticlesManager* m = ParticlesManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ParticlesManager::Instance(), m);
    engine.scenes().Load(1);
    engine.Frame();
    EXPECT_EQ(ParticlesManager::Instance(), m);
    EXPECT_EQ(templateBuilds, 1);
    // Instances are silent children of the manager: 3 + 1 + 2.
    EXPECT_EQ(m->object().childCount(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(m->object().child(i).GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(ParticlesManagerTest, SpawnsRoundRobinFromTheFirstPoolOfThatName) {
    ParticlesManager* m = ParticlesManager::Instance();
    std::vector<ParticleSystem*> used;
    // The first pool holds three instances, so the turns go 0, 1, 2 and back to 0: the fourth call
    // reuses the first instance and moves it to x = 3.
    for (int i = 0; i < 4; ++i)
        used.push_back(m->SpawnParticle("BloodSplat", Vec3(i, 0, 0), false));
    EXPECT_EQ(used[0], used[3]);
    EXPECT_NE(used[0], used[1]);
    EXPECT_NE(used[1], used[2]);
    EXPECT_EQ(used[0]->object().name(), "Blood");  // never the second pool of the same name
    EXPECT_EQ(used[3]->transform().position(), Vec3(3, 0, 0));
    EXPECT_TRUE(used[3]->isPlaying());
}

TEST_F(ParticlesManagerTest, UnknownNameLogsAndReturnsNothing) {
    // Must exist before the call below, as it captures what is logged during its lifetime.
    LogCapture log;
    EXPECT_EQ(ParticlesManager::Instance()->SpawnParticle("Smoke", Vec3(0), false), nullptr);
    // Compared letter for letter, so the spelling has to match the message in the manager.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Particle Sytem with Smoke not found."});
}

TEST_F(ParticlesManagerTest, DestroyedInstanceIsRemadeAtItsTurn) {
    ParticlesManager* m = ParticlesManager::Instance();
    ParticleSystem* spark = m->SpawnParticle("Spark", Vec3(0), false);
    // The "Spark" pool has a single instance, so the next spawn is bound to meet the destroyed
    // one.
    DestroyImmediate(spark->object());
    ParticleSystem* again = m->SpawnParticle("Spark", Vec3(1, 2, 3), true);
    ASSERT_NE(again, nullptr);
    // The last argument of SpawnParticle ends up in main.loop, overriding the false set in the
    // template.
    EXPECT_TRUE(again->main.loop);
    EXPECT_EQ(&again->transform().parent()->object(), &m->object());
    // Still 3 + 1 + 2: the new instance takes the place of the old one under the manager.
    EXPECT_EQ(m->object().childCount(), 6u);
}

TEST_F(ParticlesManagerTest, ReusedInstanceIsPutBackWithTheTemplatePoseWhateverItsParent) {
    struct Case {
        const char* name;
        Vec3 parentScale;
        Vec3 parentEuler;  // degrees
    };
    const Case cases[] = {
        {"scaled parent", Vec3(4), Vec3(0)},
        {"unevenly scaled, turned parent", Vec3(1, 3, 0.5f), Vec3(20, 45, 0)},
        {"plain parent", Vec3(1), Vec3(0)},
    };
    ParticlesManager* m = ParticlesManager::Instance();
    for (const Case& c : cases) {
        ParticleSystem* spark = m->SpawnParticle("Spark", Vec3(0), false);
        SceneObject& elsewhere = CreateObject("elsewhere");
        elsewhere.transform().SetLocalScale(c.parentScale);
        elsewhere.transform().SetRotation(EulerDegrees(c.parentEuler));
        // Moves the pool's only instance away and then changes its turn and scale, so the next
        // spawn has to undo all three.
        spark->transform().SetParent(&elsewhere.transform());
        spark->transform().SetRotation(EulerDegrees({0, 45, 0}));
        spark->transform().SetLocalScale(Vec3(3));
        ParticleSystem* again = m->SpawnParticle("Spark", Vec3(0, 1, 0), false);
        ASSERT_EQ(again, spark);
        const Transform& t = spark->transform();
        EXPECT_EQ(&t.parent()->object(), &m->object()) << c.name;
        // World and local scale are both checked: a scale carried over from the old parent would
        // show in the local one, and a wrong new parent in the world one.
        EXPECT_NEAR(glm::distance(t.lossyScale(), Vec3(0.5f)), 0, 1e-5) << c.name;
        EXPECT_NEAR(glm::distance(t.localScale(), Vec3(0.5f)), 0, 1e-5) << c.name;
        // A quaternion and its negative are the same rotation, so only the size of the dot product
        // counts.
        EXPECT_NEAR(std::abs(glm::dot(t.rotation(), EulerDegrees({-90, 0, 0}))), 1, 1e-5) << c.name;
        EXPECT_NEAR(glm::distance(t.position(), Vec3(0, 1, 0)), 0, 1e-5) << c.name;
    }
}

TEST_F(ParticlesManagerTest, LiveInstancesKeepPlayingOnceTheirTemplateIsGone) {
    ParticlesManager* m = ParticlesManager::Instance();
    // The manager is fetched first, so its instances already exist when the template they were
    // made from is destroyed.
    SceneObject& resource = *Resources::Load("ParticlesManager");
    DestroyImmediate(resource.child(0));  // the "Blood" effect template
    std::vector<ParticleSystem*> used;
    for (int i = 0; i < 3; ++i) used.push_back(m->SpawnParticle("BloodSplat", Vec3(i), false));
    for (ParticleSystem* ps : used) {
        ASSERT_NE(ps, nullptr);
        EXPECT_TRUE(ps->isPlaying());
    }
    // A destroyed instance cannot be made again: its turn gives nothing, the others still play.
    DestroyImmediate(used[1]->object());
    // The three spawns above brought the turn back to the first instance. The calls therefore meet
    // used[0], then the destroyed used[1], which gives null but still uses up its turn, then
    // used[2].
    EXPECT_NE(m->SpawnParticle("BloodSplat", Vec3(0), false), nullptr);
    EXPECT_EQ(m->SpawnParticle("BloodSplat", Vec3(0), false), nullptr);
    EXPECT_EQ(m->SpawnParticle("BloodSplat", Vec3(0), false), used[2]);
}

TEST(ParticleTriggerBroadcasterTest, RaisesTheEnteringCountOnlyWhenAboveZero) {
    ParticleWorld particles;
    Engine engine({.fixedFrameTime = 0.1f});
    engine.AddService(particles);
    SceneObject& fx = CreateObject("fx");
    auto& ps = fx.AddComponent<ParticleSystem>();
    // Particles with no speed and a 10 s lifetime neither leave the volume nor die during the 0.5
    // s run, so none can enter twice.
    ps.main.startSpeed = 0;
    ps.main.startLifetime = 10;
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{.time = 0, .count = 3}};
    ps.main.loop = false;
    ps.trigger.enabled = true;
    // The volume is a test on a point: within 1 unit of the origin, where the effect stands.
    ps.trigger.volumes.push_back({[](Vec3 p) { return glm::length(p) < 1; }});
    auto& b = fx.AddComponent<ParticleTriggerBroadcaster>();
    std::vector<int> counts;
    b.TriggerEnterEvent.Add([&](int n) { counts.push_back(n); });
    engine.RunFrames(5);  // entered once, then only inside: nothing more
    // One event carries the whole count: neither three events of 1 nor a 0 for the later frames.
    EXPECT_EQ(counts, std::vector<int>{3});
}

}  // namespace
}  // namespace skewer
