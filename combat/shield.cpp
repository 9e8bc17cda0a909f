#include "combat/shield.h"

#include <algorithm>
#include <memory>

#include "combat/collision_broadcaster.h"
#include "combat/npc.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_activator.h"
#include "combat/slow_motion.h"
#include "level_flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/raycast.h"
#include "platform/tween/tweener.h"

namespace skewer {
namespace {

/// Below this horizontal distance the player gives no direction to face.
constexpr float kMinFacingLength = 1e-4f;
/// How far above the body the ray to the platform top starts, and how far it reaches, units.
constexpr float kGroundRayLift = 0.5f;
constexpr float kGroundRayReach = 4;

/// Returns the height of the platform top under `p`, where a body touching the platform
/// `contact` names lies: a ray straight down finds it; a body on the platform's side takes the
/// highest point of the contact.
float GroundHeight(Vec3 p, const Collision& contact) {
    RaycastHit hit;
    const uint32_t mask = 1u << static_cast<uint32_t>(contact.object->layer());
    if (Physics::Raycast(p + kUp * kGroundRayLift, -kUp, kGroundRayReach, mask, hit))
        return hit.point.y;
    float top = p.y;
    if (!contact.contacts.empty()) {
        top = contact.contacts.front().point.y;
        for (const ContactPoint& c : contact.contacts) top = std::max(top, c.point.y);
    }
    return top;
}

/// Returns the turn about the vertical axis of `rotation`: its forward laid flat on the ground.
Quat UprightPart(Quat rotation) {
    Vec3 forward = rotation * kForward;
    forward.y = 0;
    return glm::length(forward) > kMinFacingLength ? LookRotation(forward, kUp) : Quat(1, 0, 0, 0);
}

/// What the callbacks one strike leaves behind share.
struct StrikeRecord {
    Ref<Npc> npc;
    Ref<RagdollActivator> ragdoll;
    Ref<CollisionBroadcaster> broadcaster;  // on the ragdoll's root bone
    int platformLayer = -1;                 // -1: no such layer, nothing ever matches
    float detectionRadius = 0;              // the struck NPC's, handed to its replacements

    /// Waits for the root bone to touch the platform, then replaces the body by a group.
    void OnRootBoneContact(const Collision& contact);
};

void StrikeRecord::OnRootBoneContact(const Collision& contact) {
    if (!contact.object || contact.object->layer() != platformLayer) return;
    GameManager* game = GameManager::Instance.get();
    if (game) game->PlayBodyFallClip();
    // Once only: no further calls, and the broadcaster goes at the end of the frame.
    if (CollisionBroadcaster* b = broadcaster.get()) {
        b->CollisionEnterEvent.Clear();
        Destroy(*b);
    }

    RagdollActivator* r = ragdoll.get();
    Transform* rootBone = r ? r->ragdollRootTransform.get() : nullptr;
    if (!rootBone) return;
    Ref<SceneObject> body = npc ? &npc->object() : nullptr;
    Tweener::Scale(rootBone->object(), Vec3(0), Shield::kShrinkSeconds).SetOnComplete([body] {
        if (SceneObject* o = body.get()) o->SetActive(false);
    });

    const Vec3 p = rootBone->position();
    const PlayerController* player = PlayerController::Instance.get();
    if (!player || !player->modelTransform) return;  // the player is down: no group
    const Vec3 q = player->modelTransform->position();
    if (!game || !game->enemiesGroup || !game->TakeEnemyGroup()) return;  // alone past the bound

    // Standing upright on the platform below the body, facing the player across the ground.
    const Vec3 at{p.x, GroundHeight(p, contact), p.z};
    const Vec3 towards{q.x - p.x, 0, q.z - p.z};
    const Quat facing = glm::length(towards) > kMinFacingLength ? LookRotation(towards, kUp)
                                                                : UprightPart(rootBone->rotation());
    SceneObject& group = Instantiate(*game->enemiesGroup, at, facing);
    for (size_t i = 0; i < group.childCount(); ++i) {
        SceneObject& member = group.child(i);
        member.SetActive(false);
        if (Npc* n = member.GetComponent<Npc>()) n->detectionRadius = detectionRadius;
        Ref<SceneObject> wake = member;
        Tweener::DelayedCall(&member, static_cast<float>(i) * Shield::kSpawnInterval, [wake] {
            if (SceneObject* m = wake.get()) m->SetActive(true);
        });
    }
}

}  // namespace

void Shield::OnTriggerEnter(Collider& other) {
    if (Npc* npc = other.object().GetComponentInParent<Npc>()) StrikeIfBig(*npc);
}

bool Shield::StrikeIfBig(Npc& npc) {
    // Reports reach disabled components too; a disabled shield strikes nothing.
    if (!enabled() || !npc.bigNpc) return false;
    const RagdollActivator* r = npc.ragdollActivator.get();
    if (!r || r->isRagdoll) return false;
    Strike(npc);
    return true;
}

void Shield::Strike(Npc& npc) {
    RagdollActivator& r = *npc.ragdollActivator;
    r.EnableRagdoll();
    npc.DeadFace();
    GameManager* game = GameManager::Instance.get();
    if (game) game->PlayShieldImpactClip();

    // The blast centre lies behind the NPC at the player's distance along the player's facing,
    // so the body flies off the way the player faces.
    if (const PlayerController* player = PlayerController::Instance.get();
        player && player->modelTransform) {
        const Vec3 p = npc.transform().position();
        const float d = glm::distance(p, player->modelTransform->position());
        r.AddExplosionForce(p - d * player->transform().forward(), kBlastForce, kBlastRadius);
    }

    npc.SetEnabled(false);
    if (game) game->Vibrate();
    if (ParticleSystem* fx = impactParticles.get()) fx->Play();

    SlowMotion::Pulse(*this, kSlowMoHoldSeconds);

    Transform* rootBone = r.ragdollRootTransform.get();
    if (!rootBone) return;
    auto& broadcaster = rootBone->object().AddComponent<CollisionBroadcaster>();
    auto rec = std::make_shared<StrikeRecord>();
    rec->npc = npc;
    rec->ragdoll = r;
    rec->broadcaster = broadcaster;
    rec->platformLayer = Layers::NameToLayer(kPlatformLayer);
    rec->detectionRadius = npc.detectionRadius;
    broadcaster.CollisionEnterEvent.Add(
        [rec](const Collision& contact) { rec->OnRootBoneContact(contact); });
}

}  // namespace skewer
