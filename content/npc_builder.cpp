#include "content/npc_builder.h"

#include <fmt/format.h>

#include "combat/npc.h"
#include "combat/ragdoll_activator.h"
#include "content/game_layers.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace skewer::content {
namespace {

// Light bodies, so that a strike's blast throws a big one clear and skewered ones hang
// from the spear without dragging it down.
constexpr float kNpcMass = 8;      // kg
constexpr float kBigNpcMass = 12;  // kg

// Places of the group's members relative to its root, units: a wedge opening towards the hero.
const Vec3 kGroupPlaces[kEnemyGroupSize] = {
    {0, 0, 0}, {-0.9f, 0, -0.7f}, {0.9f, 0, -0.7f}, {0, 0, -1.4f}};

}  // namespace

Npc& BuildNpc(SceneObject& parent, const NpcDesc& d, const GameKit& kit) {
    HumanoidDesc desc;
    desc.name = d.big ? "BigNpc" : "Npc";
    desc.height = d.big ? kBigNpcHeight : kNpcHeight;
    desc.mass = d.big ? kBigNpcMass : kNpcMass;
    desc.bodyMaterial = d.big ? kit.palette.bigNpc : kit.palette.npc;
    desc.faceMaterial = kit.palette.npcFace;
    desc.layer = kCharacterLayer;
    SceneObject& root = BuildHumanoid(desc, kit.characters, &parent);
    root.transform().SetLocalPosition(d.position);
    root.transform().SetLocalRotation(EulerDegrees({0, d.facing, 0}));

    auto& npc = root.AddComponent<Npc>();
    npc.ragdollActivator = *root.GetComponent<RagdollActivator>();
    npc.rb = *root.GetComponent<Rigidbody>();
    npc.bigNpc = d.big;
    if (d.runningSpeed) npc.runningSpeed = *d.runningSpeed;
    if (d.detectionRadius) npc.detectionRadius = *d.detectionRadius;
    npc.anim = *root.GetComponent<Animator>();
    npc.skinnedMeshRenderer = *root.GetComponent<SkinnedMeshRenderer>();
    npc.deadFaceMat = kit.palette.deadFace;
    return npc;
}

SceneObject& BuildEnemyGroupTemplate(const GameKit& kit) {
    SceneObject& group = Engine::Current().CreateTemplate("EnemiesGroup");
    for (int i = 0; i < kEnemyGroupSize; ++i) {
        NpcDesc member;
        member.position = kGroupPlaces[i];
        member.facing = 0;  // along the group's forward, which the shield turns to the hero
        Npc& npc = BuildNpc(group, member, kit);
        npc.object().SetName(fmt::format("GroupNpc {}", i + 1));
    }
    return group;
}

}  // namespace skewer::content
