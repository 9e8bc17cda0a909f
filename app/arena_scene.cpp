/*
 * Builds a small physics scene and then topples its standing characters on a timer.
 * RegisterArenaScene stores a callback under index 0, and loading that scene runs BuildArena,
 * which registers layers and effects, fetches shared meshes and materials, and creates the
 * objects. While placing characters it hands the standing ones, except the hero, to ArenaDirector,
 * whose per-frame update works through that list. Meshes and materials live in RenderAssets under
 * their names, so building the scene again finds them instead of adding copies.
 */
#include "app/arena_scene.h"

#include <fmt/format.h>

#include <vector>

#include "combat/particles_manager.h"
#include "combat/ragdoll_activator.h"
#include "content/effect_templates.h"
#include "content/game_layers.h"
#include "content/humanoid.h"
#include "content/humanoid_clips.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"

namespace skewer {
namespace {

// Looks the name up first, so the name alone identifies a material: a second call with another
// colour returns the existing one unchanged. The asset store owns the result.
Material& MakeMaterial(RenderAssets& assets, const char* name, Color color) {
    if (Material* m = assets.Find<Material>(name)) return *m;
    auto m = std::make_unique<Material>();
    m->name = name;
    m->color = color;
    return assets.Add(std::move(m));
}

// Knocks the standing characters over one by one, with a burst of blood each time, and
// reports each event on the debug log.
class ArenaDirector : public ComponentOf<ArenaDirector> {
  public:
    // Filled by BuildArena in the order of its spots table, which is also the order of falling.
    std::vector<Ref<RagdollActivator>> victims;
    float interval = 0.8f;  // seconds of game time between knock-downs

    void OnUpdate() override {
        timer_ += Time::deltaTime();
        if (timer_ < interval || next_ >= victims.size()) return;
        // Resetting to zero drops the overshoot: with frames of 0.3 s a knock-down comes at 0.9 s
        // and the next at 1.8 s.
        timer_ = 0;
        // The index moves on before the checks, so a victim that is gone or already down still
        // uses up its turn.
        RagdollActivator* r = victims[next_++].get();
        if (!r || r->isRagdoll) return;
        // Read before the ragdoll takes over, so the force, the blood and the log line share the
        // standing position.
        const Vec3 hips = r->ragdollRootTransform->position();
        r->EnableRagdoll();
        // The centre lies 0.3 below and 0.8 towards -z, the camera's side, so the push goes up and
        // away from the camera.
        r->AddExplosionForce(hips + Vec3(0, -0.3f, -0.8f), 2500, 3);
        if (ParticlesManager* pm = ParticlesManager::Instance())
            pm->SpawnParticle("BloodSplat", hips, false);
        Log::Debug(fmt::format("Arena: '{}' knocked over at ({:.1f}, {:.1f}, {:.1f})",
                               r->object().name(), hips.x, hips.y, hips.z));
    }

  private:
    float timer_ = 0;
    size_t next_ = 0;
};

void BuildArena(RenderAssets& assets) {
    content::RegisterGameLayers();
    content::RegisterEffectTemplates();
    const content::CharacterMeshes meshes = content::CharacterMeshes::Get(assets);
    // One box mesh serves the platform and the markers; their scales give each its shape.
    if (!assets.Find<Mesh>("ArenaBox")) assets.Add(MakeBox()).name = "ArenaBox";
    Mesh& box = *assets.Find<Mesh>("ArenaBox");

    SceneObject& lightObject = CreateObject("Sun");
    lightObject.AddComponent<DirectionalLight>().SetDirection({-0.45f, -1, 0.35f});

    SceneObject& cam = CreateObject("Camera");
    cam.transform().SetPosition({0, 6.5f, -7.5f});
    cam.transform().LookAt({0, 0.5f, 5});
    cam.AddComponent<Camera>().fieldOfView = 55;

    SceneObject& ground = CreateObject("Platform");
    ground.SetLayer(content::kPlatformLayer);
    // For a box one unit on a side, half the height of 1 below zero puts the top at y = 0, where
    // the standing characters are placed.
    ground.transform().SetPosition({0, -0.5f, 6});
    ground.transform().SetLocalScale({9, 1, 26});
    ground.AddComponent<BoxCollider>();
    auto& groundRenderer = ground.AddComponent<MeshRenderer>();
    groundRenderer.mesh = box;
    groundRenderer.SetMaterial(MakeMaterial(assets, "Sand", {0.86f, 0.78f, 0.6f, 1}));
    groundRenderer.castShadows = false;

    // Distance markers across the far end.
    Material& marker = MakeMaterial(assets, "Marker", {0.95f, 0.95f, 0.95f, 1});
    for (int i = 0; i < 5; ++i) {
        SceneObject& m = CreateObject(fmt::format("Marker {}", i + 1));
        // The markers lie at z = 11, 12.6, 14.2, 15.8 and 17.4. They get no collider, so they are
        // only drawn.
        m.transform().SetPosition({0, 0.02f, 11.0f + 1.6f * static_cast<float>(i)});
        m.transform().SetLocalScale({8, 0.04f, 0.25f});
        auto& r = m.AddComponent<MeshRenderer>();
        r.mesh = box;
        r.SetMaterial(marker);
        r.castShadows = false;
    }

    Material& face = MakeMaterial(assets, "Face", {0.98f, 0.93f, 0.85f, 1});
    struct Spot {
        const char* name;
        Vec3 at;
        float height;
        float mass;
        Color color;
        bool runs;
        bool falls;  // starts as a ragdoll, dropped from above
    };
    const Spot spots[] = {
        {"Hero", {0, 0, 1}, 1.8f, 70, {0.2f, 0.45f, 0.9f, 1}, true, false},
        {"Npc 1", {-2.2f, 0, 4}, 1.7f, 60, {0.85f, 0.25f, 0.2f, 1}, false, false},
        {"Npc 2", {2.2f, 0, 5}, 1.7f, 60, {0.9f, 0.5f, 0.15f, 1}, true, false},
        {"Big Npc", {0, 0, 7}, 2.5f, 160, {0.55f, 0.25f, 0.7f, 1}, false, false},
        {"Falling 1", {-1.5f, 3, 9}, 1.7f, 60, {0.85f, 0.25f, 0.2f, 1}, false, true},
        {"Falling 2", {1.5f, 4.5f, 10}, 1.7f, 60, {0.9f, 0.5f, 0.15f, 1}, false, true},
    };
    // Created before the loop so that each character can be added to its list as it is built.
    auto& director = CreateObject("Director").AddComponent<ArenaDirector>();
    for (const Spot& s : spots) {
        content::HumanoidDesc desc;
        desc.name = s.name;
        desc.height = s.height;
        desc.mass = s.mass;
        desc.bodyMaterial = MakeMaterial(assets, s.name, s.color);
        desc.faceMaterial = face;
        desc.layer = content::kCharacterLayer;
        SceneObject& c = content::BuildHumanoid(desc, meshes);
        c.transform().SetPosition(s.at);
        c.transform().SetRotation(EulerDegrees({0, s.falls ? 40.0f : 180.0f, 0}));
        // The lines below rely on BuildHumanoid having attached both a RagdollActivator and an
        // Animator.
        auto* ragdoll = c.GetComponent<RagdollActivator>();
        if (s.falls) ragdoll->disableOnStart = false;
        if (s.runs) c.GetComponent<Animator>()->SetFloat(content::kSpeedParameter, 3);
        // The name is a char pointer, so string_view makes this compare text, not addresses. Npc
        // 1, Npc 2 and Big Npc end up in the list.
        if (!s.falls && std::string_view(s.name) != "Hero") director.victims.emplace_back(ragdoll);
    }
}

}  // namespace

void RegisterArenaScene(RenderAssets& assets) {
    // The callback keeps a reference, so the assets must outlive the registration.
    Engine::Current().scenes().Register(0, "Arena", [&assets] { BuildArena(assets); });
}

void PlayArena(RenderAssets& assets) {
    RegisterArenaScene(assets);
    Engine::Current().scenes().Load(0);
}

}  // namespace skewer
