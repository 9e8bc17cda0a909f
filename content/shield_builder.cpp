/*
 * Assembles the shield from three models, a kinematic body, a trigger box and a child particle
 * emitter, then adds the Shield component. The emitter is built before that component is filled
 * in, because impactParticles has to refer to it. It neither loops nor plays on awake, so it stays
 * still until something plays it.
 */
#include "content/shield_builder.h"

#include "combat/shield.h"
#include "content/game_layers.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace skewer::content {
namespace {

constexpr float kRadius = 0.48f;     // units
constexpr float kThickness = 0.07f;  // units
// A cylinder stands along y; turned so that its flat face looks along +z.
const Quat kFacingZ = EulerDegrees({90, 0, 0});

void AddSparks(SceneObject& shield, ParticleSystem*& out) {
    SceneObject& sparks = CreateObject("Sparks", &shield);
    sparks.transform().SetLocalPosition({0, 0, 0.15f});
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.main.loop = false;
    ps.main.playOnAwake = false;
    ps.main.duration = 0.3f;
    ps.main.startLifetime = 0.35f;
    ps.main.startSpeed = 7;
    ps.main.startSize = 0.09f;
    ps.main.startColor = {1, 0.9f, 0.45f, 1};
    ps.main.gravityModifier = 0.6f;
    ps.main.maxParticles = 48;
    // No steady stream: the sparks come as one burst of 36 at time 0, which fits under
    // maxParticles (48).
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{.time = 0, .count = 36}};
    ps.shape.coneAngle = 70;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.end = {1, 0.4f, 0.1f, 0};
    out = &ps;
}

}  // namespace

Shield& BuildShield(SceneObject& parent, const GameKit& kit) {
    SceneObject& shieldObject = CreateObject("Shield", &parent);
    shieldObject.SetLayer(kWeaponLayer);
    // The rim is 2 * 0.48 + 0.08 = 1.04 across against the face's 0.96 and sits 0.02 further back,
    // so it shows as a ring 0.04 wide.
    AddModel(shieldObject, "Rim", kit.meshes.cylinder, kit.palette.shieldRim, {0, 0, -0.01f},
             {2 * kRadius + 0.08f, kThickness, 2 * kRadius + 0.08f}, kFacingZ);
    AddModel(shieldObject, "Face", kit.meshes.cylinder, kit.palette.shield, {0, 0, 0.01f},
             {2 * kRadius, kThickness, 2 * kRadius}, kFacingZ);
    AddModel(shieldObject, "Boss", kit.meshes.sphere, kit.palette.shieldRim, {0, 0, 0.05f},
             {0.22f, 0.22f, 0.14f});

    auto& body = shieldObject.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    body.SetMass(4);
    // The trigger reaches a little ahead of the face, so a charging enemy meets it first.
    auto& trigger = shieldObject.AddComponent<BoxCollider>();
    trigger.SetTrigger(true);
    // Along z the box spans 0.3 - 0.45 = -0.15 to 0.3 + 0.45 = 0.75; changing the size or the
    // centre alone shifts that reach.
    trigger.SetSize({1.3f, 1.5f, 0.9f});
    trigger.SetCenter({0, -0.1f, 0.3f});

    ParticleSystem* sparks = nullptr;
    AddSparks(shieldObject, sparks);
    auto& shield = shieldObject.AddComponent<Shield>();
    shield.impactParticles = *sparks;
    return shield;
}

}  // namespace skewer::content
