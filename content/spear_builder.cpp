#include "content/spear_builder.h"

#include "combat/ragdoll_activator.h"
#include "combat/spear.h"
#include "content/game_layers.h"
#include "input_camera/camera_offset_data.h"
#include "platform/core/engine.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace skewer::content {
namespace {

constexpr float kGrip = 0.5f;         // rod length behind the hand, units
constexpr float kRodRadius = 0.045f;  // units
constexpr float kHeadLength = 0.45f;
constexpr float kHeadRadius = 0.11f;
constexpr float kGapBetweenBodies = 0.24f;  // units along the rod
// Room left free before the hand, so that no body sits on the hand or the hero.
constexpr float kHandClearance = 0.45f;  // units
// The head's trigger: generous, so that a body running at the hero meets the tip first.
constexpr float kTriggerRadius = 0.32f;
constexpr float kTriggerLength = 1.1f;

// A cylinder stands along y; turned so that its y runs along the spear's +x.
const Quat kAlongX = EulerDegrees({0, 0, -90});

}  // namespace

Spear& BuildSpear(SceneObject& parent, const LevelDesc& level, const GameKit& kit,
                  RagdollActivator& heroRagdoll) {
    SceneObject& spearObject = CreateObject("Spear", &parent);
    spearObject.SetLayer(kWeaponLayer);

    // The rod pivots at the head end and reaches back to behind the hand; its local x scale
    // is its length, so growth along x lengthens it towards the hand.
    SceneObject& rod = CreateObject("Rod", &spearObject);
    rod.transform().SetLocalPosition({kSpearReach, 0, 0});
    rod.transform().SetLocalScale({1, 1, 1});
    const float rodLength = kSpearReach + kGrip;
    SceneObject& rodModel =
        AddModel(rod, "RodModel", kit.meshes.cylinder, kit.palette.spearRod, {-rodLength / 2, 0, 0},
                 {2 * kRodRadius, rodLength, 2 * kRodRadius}, kAlongX);

    SceneObject& head = AddModel(spearObject, "Head", kit.meshes.cone, kit.palette.spearHead,
                                 {kSpearReach + kHeadLength / 2, 0, 0},
                                 {2 * kHeadRadius, kHeadLength, 2 * kHeadRadius}, kAlongX);
    head.SetLayer(kWeaponLayer);
    // The head's scale is the cone's; the trigger is sized in world units through it.
    auto& trigger = head.AddComponent<CapsuleCollider>();
    trigger.SetTrigger(true);
    trigger.SetDirection(1);  // the cone's y runs along the spear
    trigger.SetRadius(kTriggerRadius / (2 * kHeadRadius));
    trigger.SetHeight(kTriggerLength / kHeadLength);
    trigger.SetCenter({0, -0.25f * kTriggerLength / kHeadLength, 0});

    SceneObject& start = CreateObject("Start", &spearObject);
    start.transform().SetLocalPosition({kSpearReach, 0, 0});
    start.transform().SetLocalRotation(EulerDegrees({0, 180, 0}));  // right axis: towards the hand

    auto& body = spearObject.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    body.SetMass(2);
    if (PhysicsWorld* world = PhysicsWorld::Current())
        world->SetCarriedCalming(kCalmCarriedBodies ? kCarriedCalming : 0, kCarriedCalmingAfter);

    auto& cameraData = spearObject.AddComponent<CameraOffsetData>();
    cameraData.offset = level.throwCamera.offset;
    cameraData.lookOffset = level.throwCamera.lookOffset;

    auto& spear = spearObject.AddComponent<Spear>();
    spear.gapsBetweenPlayer = kGapBetweenBodies;
    spear.startOffset = level.spearStartOffset;
    spear.maxOffset = kSpearReach - kHandClearance;  // from the start (at the tip's end)
    spear.spearRodTransform = rod.transform();
    spear.spearRodModel = rodModel;
    spear.spearHeadModel = head;
    spear.startTransform = start.transform();
    spear.toBeIgnoreRagdollActivator = heroRagdoll;
    spear.incrementInScaleOnPikcup = level.spearIncrementInScaleOnPikcup;
    return spear;
}

}  // namespace skewer::content
