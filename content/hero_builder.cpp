#include "content/hero_builder.h"

#include "combat/player_controller.h"
#include "combat/ragdoll_activator.h"
#include "combat/shield.h"
#include "combat/spear.h"
#include "content/game_layers.h"
#include "content/level_start_gate.h"
#include "content/shield_builder.h"
#include "content/spear_builder.h"
#include "input_camera/camera_offset_data.h"
#include "input_camera/infinity_control.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/services/path_walker.h"

namespace skewer::content {
namespace {

constexpr float kHeroHeight = 1.8f;  // units
constexpr float kHeroMass = 10;      // kg, in line with the enemies' (see npc_builder.cpp)

// A pose marker: an empty object beside the posed one, whose local pose is the target.
Transform& AddPose(SceneObject& parent, const char* name, Vec3 position, Quat rotation) {
    SceneObject& marker = CreateObject(name, &parent);
    marker.transform().SetLocalPosition(position);
    marker.transform().SetLocalRotation(rotation);
    return marker.transform();
}

}  // namespace

PlayerController& BuildHero(SceneObject& parent, const LevelDesc& level, const GameKit& kit) {
    SceneObject& root = CreateObject("Player", &parent);
    root.transform().SetPosition(level.pathPoints.front());
    if (level.pathPoints.size() > 1)
        root.transform().SetRotation(LookRotation(level.pathPoints[1] - level.pathPoints[0], kUp));

    auto& walker = root.AddComponent<PathWalker>();
    walker.points = level.pathPoints;
    walker.speed = level.pathSpeed;

    auto& drag = root.AddComponent<InfinityControl>();
    drag.dontMove = true;  // the player steers the model by the measured drag

    SceneObject& model = CreateObject("Model", &root);

    HumanoidDesc desc;
    desc.name = "Hero";
    desc.height = kHeroHeight;
    desc.mass = kHeroMass;
    desc.bodyMaterial = kit.palette.hero;
    desc.faceMaterial = kit.palette.heroFace;
    desc.layer = kCharacterLayer;
    SceneObject& hero = BuildHumanoid(desc, kit.characters, &model);
    RagdollActivator& ragdoll = *hero.GetComponent<RagdollActivator>();

    // Spear poses: forward at the right hand, level; carried slanted across the back, its tip
    // high over the left shoulder, so that from the camera behind the two stances read apart at
    // a glance (a line into the road against a slant across the hero); raised high over the
    // shoulder for the throw. The spear's tip is its local +x.
    Transform& spearNormal =
        AddPose(model, "SpearNormal", {0.32f, 1.1f, 0.15f}, RotationFromRightUp({0, 0, 1}, kUp));
    Transform& spearBack =
        AddPose(model, "SpearBack", {0.3f, 1.05f, -0.22f},
                RotationFromRightUp(glm::normalize(Vec3(-0.45f, 0.85f, -0.3f)), {0, 0, -1}));
    Transform& spearThrowing = AddPose(model, "SpearThrowing", {0.35f, 1.9f, -0.35f},
                                       RotationFromRightUp({0, 0.45f, 0.9f}, {0, 0.9f, -0.45f}));
    // Shield poses: held up before the left of the chest, its rim showing beside the hero; or
    // hanging at the left side, edge on to the camera behind, so that it hides little of him.
    Transform& shieldNormal =
        AddPose(model, "ShieldNormal", {-0.05f, 1.15f, 0.55f}, Quat(1, 0, 0, 0));
    Transform& shieldBack =
        AddPose(model, "ShieldBack", {-0.42f, 1.0f, -0.05f}, EulerDegrees({0, -90, 0}));

    Spear& spear = BuildSpear(model, level, kit, ragdoll);
    spear.transform().SetLocalPosition(spearBack.localPosition());
    spear.transform().SetLocalRotation(spearBack.localRotation());
    Shield& shield = BuildShield(model, kit);
    shield.transform().SetLocalPosition(shieldNormal.localPosition());
    shield.transform().SetLocalRotation(shieldNormal.localRotation());

    SceneObject& anchor = CreateObject("CameraAnchor", &root);
    auto& cameraData = anchor.AddComponent<CameraOffsetData>();
    cameraData.useLocalCoordiantes = true;
    cameraData.offset = level.runCamera.offset;
    cameraData.lookOffset = level.runCamera.lookOffset;

    auto& player = root.AddComponent<PlayerController>();
    player.infinityControl = drag;
    player.walker = walker;
    player.modelTransform = model.transform();
    player.clampX = level.clampX;
    player.sensitivity = kSteeringSensitivity;
    player.showSloMo = level.showSloMo;
    player.offsetIncreaseOnNpcCapture = level.offsetIncreaseOnNpcCapture;
    player.cameraOffsetDataObj = anchor;
    player.spearNormalTransform = spearNormal;
    player.spearBackTransform = spearBack;
    player.spearThrowingTransform = spearThrowing;
    player.shield = shield.object();
    player.shieldNormalTransform = shieldNormal;
    player.shieldBackTransform = shieldBack;
    player.ragdollActivator = ragdoll;
    player.anim = hero.GetComponent<Animator>();
    root.AddComponent<LevelStartGate>();
    return player;
}

}  // namespace skewer::content
