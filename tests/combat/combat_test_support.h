#pragma once
// Shared pieces of the combat tests: an engine at 50 frames per second (one physics step per
// frame) with real physics, tweens, animators, particles and a scripted pointer, and builders
// for the game's parts: the GameManager (recording every level end), a ground platform, NPCs
// made from the humanoid template, the player with its spear, shield, pose markers, camera
// anchor and drag control, and a row of distance markers.
//
// The player comes two ways: ShippedPlayer builds it with the game's own hero builder, so a test
// of the whole hero (stances, skewering, the throw, the shield's strike) also tests how the game
// wires it; MakePlayer builds a simpler one by hand, with round figures, for tests of one rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "combat/npc.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_activator.h"
#include "combat/shield.h"
#include "combat/spear.h"
#include "combat/yardstick.h"
#include "content/effect_templates.h"
#include "content/game_kit.h"
#include "content/game_layers.h"
#include "content/hero_builder.h"
#include "content/humanoid.h"
#include "input_camera/camera_controller.h"
#include "input_camera/camera_offset_data.h"
#include "input_camera/infinity_control.h"
#include "level_flow/game_manager.h"
#include "level_flow/haptic_feedback.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/particles/particle_system.h"
#include "platform/particles/particle_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/services/path_walker.h"
#include "platform/store/prefs_store.h"
#include "platform/tween/tweener.h"

namespace skewer::test {

/// Frame time of the fixture, seconds: one physics step (0.02 s at time scale 1) per frame.
inline constexpr float kFrame = 0.02f;

/// The player and the parts of it the tests look at.
struct PlayerRig {
    Ref<PlayerController> player;
    Ref<SceneObject> root;
    Ref<Transform> model;
    Ref<Spear> spear;
    Ref<SceneObject> shield;
    Ref<CameraOffsetData> anchor;
    Ref<InfinityControl> drag;
    Ref<PathWalker> walker;
};

class CombatTest : public testing::Test {
  protected:
    CombatTest() : input(MakePointer()) {
        PrefsStore::Install(nullptr);
        HapticFeedback::vibrator.reset();
        content::RegisterGameLayers();
        content::RegisterEffectTemplates();
        engine.AddService(input);
        engine.AddService(physics);
        engine.AddService(tweens);
        engine.AddService(animators);
        engine.AddService(particles);
        // The dead do not push the living, as in the game.
        physics.SetLayerCollision(content::kRagdollLayer, content::kCharacterLayer, false);
        Screen::SetSize(1000, 2000);
        deadFace = MakeMaterial("DeadFace");
        skin = MakeMaterial("Skin");
        face = MakeMaterial("Face");
    }
    ~CombatTest() override { HapticFeedback::vibrator.reset(); }

    /// Runs frames until `done` holds or `maxFrames` have run; returns the frames run.
    template <class F>
    int RunUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            engine.Frame();
        }
        return maxFrames;
    }

    skewer::Material& MakeMaterial(std::string name) {
        materials.push_back(std::make_unique<skewer::Material>());
        materials.back()->name = std::move(name);
        return *materials.back();
    }

    /// Makes the GameManager with one level object, one crying clip and, with `groupSize` > 0,
    /// an enemy group template of that many ordinary NPCs; level ends land in `results`.
    GameManager& Game(int groupSize = 0) {
        clips.push_back(std::make_unique<AudioClip>("cry", 1000, 1, std::vector<int16_t>(10)));
        Engine::BuildScope build(engine);
        SceneObject& level = CreateObject("Level");
        auto& game = CreateObject("Game").AddComponent<GameManager>();
        game.levels = {level};
        game.npcCryingClips = {*clips.back()};
        if (groupSize > 0) {
            SceneObject& group = engine.CreateTemplate("EnemyGroup");
            for (int i = 0; i < groupSize; ++i)
                MakeNpc({static_cast<float>(i) - 1.5f, 0, 0}, false, &group);
            game.enemiesGroup = group;
        }
        game.OnLevelComplete.Add([this](bool win) { results.push_back(win); });
        return game;
    }

    /// Makes a ground box on the "Platform" layer whose top is at y = 0.
    SceneObject& Ground() {
        SceneObject& ground = CreateObject("Ground");
        ground.SetLayer(content::kPlatformLayer);
        ground.transform().SetPosition({0, -0.5f, 40});
        ground.AddComponent<BoxCollider>().SetSize({60, 1, 160});
        return ground;
    }

    /// Makes an NPC standing at `position`, facing -z (towards a player coming along +z).
    Npc& MakeNpc(Vec3 position, bool big, SceneObject* parent = nullptr) {
        content::HumanoidDesc desc{.name = big ? "BigNpc" : "Npc",
                                   .height = big ? 2.4f : 1.8f,
                                   .mass = big ? 160.0f : 70.0f,
                                   .bodyMaterial = skin,
                                   .faceMaterial = face,
                                   .layer = content::kCharacterLayer};
        SceneObject& o =
            content::BuildHumanoid(desc, content::CharacterMeshes::Get(assets), parent);
        o.transform().SetPositionAndRotation(position, EulerDegrees({0, 180, 0}));
        auto& npc = o.AddComponent<Npc>();
        npc.bigNpc = big;
        npc.ragdollActivator = o.GetComponent<RagdollActivator>();
        npc.rb = o.GetComponent<Rigidbody>();
        npc.anim = o.GetComponent<Animator>();
        npc.skinnedMeshRenderer = o.GetComponent<SkinnedMeshRenderer>();
        npc.deadFaceMat = deadFace;
        return npc;
    }

    /// Makes the player at the start of `path` walking at `speed`, with the camera rig and the
    /// drag control. The spear points along the model's +z when held forward; both the spear's
    /// places and its head lie along its local +x.
    PlayerRig MakePlayer(std::vector<Vec3> path, float speed) {
        Engine::BuildScope build(engine);
        PlayerRig rig;
        CreateObject("CameraRig").AddComponent<CameraController>();
        SceneObject& dragObject = CreateObject("Drag");
        auto& drag = dragObject.AddComponent<InfinityControl>();
        drag.dontMove = true;
        rig.drag = drag;

        SceneObject& root = CreateObject("Player");
        root.transform().SetPosition(path.front());
        rig.root = root;
        auto& walker = root.AddComponent<PathWalker>();
        walker.points = std::move(path);
        walker.speed = speed;
        rig.walker = walker;
        auto& player = root.AddComponent<PlayerController>();
        rig.player = player;

        content::HumanoidDesc desc{.name = "Model",
                                   .bodyMaterial = skin,
                                   .faceMaterial = face,
                                   .layer = content::kCharacterLayer};
        SceneObject& model =
            content::BuildHumanoid(desc, content::CharacterMeshes::Get(assets), &root);
        rig.model = model.transform();

        auto marker = [&](const char* name, Vec3 p, Vec3 euler) -> Ref<Transform> {
            SceneObject& m = CreateObject(name, &model);
            m.transform().SetLocalPosition(p);
            m.transform().SetLocalRotation(EulerDegrees(euler));
            return m.transform();
        };
        player.spearNormalTransform = marker("SpearNormal", {0.25f, 1.2f, 0.3f}, {0, -90, 0});
        player.spearBackTransform = marker("SpearBack", {0.3f, 1.0f, -0.2f}, {0, 90, 0});
        player.spearThrowingTransform = marker("SpearThrowing", {0.25f, 1.7f, 0}, {0, -90, 20});
        player.shieldNormalTransform = marker("ShieldNormal", {0, 1.1f, 0.45f}, {0, 0, 0});
        player.shieldBackTransform = marker("ShieldBack", {-0.35f, 1.1f, -0.1f}, {0, 90, 0});

        rig.spear = BuildSpear(model);
        rig.spear->toBeIgnoreRagdollActivator = model.GetComponent<RagdollActivator>();

        SceneObject& shield = CreateObject("Shield", &model);
        shield.transform().SetLocalPosition({0, 1.1f, 0.45f});
        auto& guard = shield.AddComponent<BoxCollider>();
        guard.SetSize({0.7f, 1.0f, 0.15f});
        guard.SetTrigger(true);
        auto& shieldComponent = shield.AddComponent<Shield>();
        SceneObject& impact = CreateObject("Impact", &shield);
        auto& impactFx = impact.AddComponent<ParticleSystem>();
        impactFx.main.loop = false;
        impactFx.main.playOnAwake = false;
        shieldComponent.impactParticles = impactFx;
        rig.shield = shield;

        SceneObject& anchor = CreateObject("CameraAnchor", &root);
        auto& view = anchor.AddComponent<CameraOffsetData>();
        view.offset = {0, 6, -8};
        rig.anchor = view;

        player.infinityControl = drag;
        player.walker = walker;
        player.modelTransform = model.transform();
        player.clampX = 1.5f;
        player.offsetIncreaseOnNpcCapture = {0, 0.5f, -0.5f};
        player.cameraOffsetDataObj = anchor;
        player.shield = shield;
        player.ragdollActivator = model.GetComponent<RagdollActivator>();
        return rig;
    }

    /// Builds the hero as the game does (content::BuildHero) at the start of `path`, walking at
    /// `speed`, with `level`'s tuning (its path and speed are replaced), and the camera rig.
    PlayerRig ShippedPlayer(std::vector<Vec3> path, float speed, content::LevelDesc level = {}) {
        if (!kit) kit.emplace(assets, EffectClips{});
        level.pathPoints = std::move(path);
        level.pathSpeed = speed;
        Engine::BuildScope build(engine);
        CreateObject("CameraRig").AddComponent<CameraController>();
        SceneObject& holder = CreateObject("Level");
        PlayerController& player = content::BuildHero(holder, level, *kit);
        PlayerRig rig;
        rig.player = player;
        rig.root = player.object();
        rig.model = player.modelTransform;
        rig.spear = player.modelTransform->object().GetComponentInChildren<Spear>(true);
        rig.shield = player.shield;
        rig.anchor = player.cameraOffsetDataObj->GetComponent<CameraOffsetData>();
        rig.drag = player.infinityControl;
        rig.walker = player.walker;
        return rig;
    }

    /// Makes a spear under `parent` (or standing alone): a kinematic body with its offset data,
    /// the start of the body places, the rod and the head with its trigger capsule.
    Spear& BuildSpear(SceneObject& parent) { return BuildSpearAt(&parent); }
    Spear& BuildSpearAt(SceneObject* parent) {
        Engine::BuildScope build(engine);
        SceneObject& o = CreateObject("Spear", parent);
        o.AddComponent<Rigidbody>().SetKinematic(true);
        auto& throwView = o.AddComponent<CameraOffsetData>();
        throwView.offset = {0, 5, -9};
        auto& spear = o.AddComponent<Spear>();
        SceneObject& start = CreateObject("Start", &o);
        SceneObject& rod = CreateObject("Rod", &o);
        rod.transform().SetLocalPosition({0.75f, 0, 0});
        SceneObject& rodModel = CreateObject("RodModel", &rod);
        rodModel.transform().SetLocalScale({1.5f, 0.04f, 0.04f});
        rodModel.AddComponent<MeshRenderer>().mesh = Box();
        SceneObject& head = CreateObject("Head", &o);
        head.transform().SetLocalPosition({1.5f, 0, 0});
        auto& tip = head.AddComponent<CapsuleCollider>();
        tip.SetDirection(0);
        tip.SetRadius(0.12f);
        tip.SetHeight(0.4f);
        tip.SetTrigger(true);
        spear.startOffset = 0.4f;
        spear.startTransform = start.transform();
        spear.spearRodTransform = rod.transform();
        spear.spearRodModel = rodModel;
        spear.spearHeadModel = head;
        spear.incrementInScaleOnPikcup = {0, 0.1f, 0};
        return spear;
    }

    /// Makes `count` markers 4 units apart along +z from `origin`, with a final effect template.
    Yardstick& Markers(int count, Vec3 origin) {
        Engine::BuildScope build(engine);
        SceneObject& row = CreateObject("Markers");
        row.transform().SetPosition(origin);
        auto& yardstick = row.AddComponent<Yardstick>();
        for (int i = 0; i < count; ++i)
            CreateObject("Marker" + std::to_string(i + 1), &row)
                .transform()
                .SetLocalPosition({0, 0, 4.0f * static_cast<float>(i + 1)});
        SceneObject& effect = engine.CreateTemplate("FinalParticles");
        effect.transform().SetRotation(EulerDegrees({-90, 0, 0}));
        effect.AddComponent<ParticleSystem>().main.loop = false;
        yardstick.finalParticles = effect;
        return yardstick;
    }

    /// Returns the copies of a template named `name` in the scene (not the template itself).
    [[nodiscard]] std::vector<SceneObject*> Copies(std::string_view name) const {
        std::vector<SceneObject*> found;
        for (size_t i = 0; i < engine.rootCount(); ++i) {
            SceneObject& r = engine.root(i);
            if (r.name() == name && !r.isTemplate()) found.push_back(&r);
        }
        return found;
    }

    /// Returns the collider that stands for `npc` in the animated mode (its main capsule).
    static Collider& MainCollider(Npc& npc) { return *npc.object().GetComponent<Collider>(); }

    Ref<Mesh> Box() {
        if (Mesh* m = assets.Find<Mesh>("TestBox")) return *m;
        Mesh& m = assets.Add(MakeBox({1, 1, 1}));
        m.name = "TestBox";
        return m;
    }

    ScriptedPointer* pointer = nullptr;
    Input input;
    PhysicsWorld physics;
    Tweener tweens;
    AnimatorSystem animators;
    ParticleWorld particles;
    RenderAssets assets;
    std::optional<content::GameKit> kit;  ///< made by the first ShippedPlayer
    std::vector<std::unique_ptr<skewer::Material>> materials;
    Ref<skewer::Material> deadFace, skin, face;
    std::vector<std::unique_ptr<AudioClip>> clips;
    std::vector<bool> results;  ///< every OnLevelComplete, in order
    Engine engine{{.seed = 1, .fixedFrameTime = kFrame}};

  private:
    std::unique_ptr<PointerSource> MakePointer() {
        auto source = std::make_unique<ScriptedPointer>();
        pointer = source.get();
        return source;
    }
};

}  // namespace skewer::test
