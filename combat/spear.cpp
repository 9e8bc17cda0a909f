#include "combat/spear.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "combat/npc.h"
#include "combat/particles_manager.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_activator.h"
#include "level_flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tweener.h"

namespace skewer {
namespace {

/// Adds a box collider to `part`, fitted to its mesh when it shows one (a unit box otherwise).
void AddFittedBox(SceneObject& part) {
    auto& box = part.AddComponent<BoxCollider>();
    if (const MeshRenderer* shown = part.GetComponent<MeshRenderer>()) {
        if (const Mesh* mesh = shown->mesh.get()) {
            const Bounds b = mesh->bounds();
            box.SetCenter(b.center);
            box.SetSize(b.size());
        }
    }
}

/// What the callbacks of one body being drawn onto the spear share.
struct MoveRecord {
    Ref<Spear> spear;
    Ref<Npc> npc;
    Ref<Rigidbody> hip;   // the ragdoll's root bone, carried by code while it moves
    Vec3 targetLocalPos;  // the body's place, in the spear's local space
    Vec3 target{0};       // that place in world space, as of the latest step
    Vec3 start{0};        // the hip's world position when the move began

    /// Puts the hip at `t` (0..1) of the way from where it started to the moving target.
    void Step(float t) {
        Spear* s = spear.get();
        Rigidbody* h = hip.get();
        if (!s || !h) return;
        target = s->transform().TransformPoint(targetLocalPos);
        h->transform().SetPosition(start + (target - start) * std::clamp(t, 0.0f, 1.0f));
    }

    /// Hands the hip back to physics, joins it to the spear and tells the subscribers.
    void Fix() {
        Spear* s = spear.get();
        if (!s) return;
        if (Rigidbody* h = hip.get()) {
            h->SetKinematic(false);
            auto& joint = h->object().AddComponent<FixedJoint>();
            joint.connectedBody = s->object().GetComponentInChildren<Rigidbody>();
        }
        if (Npc* n = npc.get()) s->OnNpcCaptured.Invoke(*n);
    }
};

}  // namespace

float Spear::PlaceOffset(int idx) const {
    const float i = static_cast<float>(std::max(idx, 0));
    const float linear = startOffset + gapsBetweenPlayer * i;
    if (maxOffset <= 0) return linear;  // no limit
    const float first = std::min(startOffset, maxOffset);
    const float knee = first + (maxOffset - first) * kEvenShare;
    if (linear <= knee || gapsBetweenPlayer <= 0) return std::min(linear, maxOffset);
    // Past the knee each gap is the last one shrunk by the same factor, so the places close in
    // on maxOffset and never reach it: the first shrunk gap is still gapsBetweenPlayer.
    const int evenCount = static_cast<int>((knee - first) / gapsBetweenPlayer);
    const float last = first + gapsBetweenPlayer * static_cast<float>(evenCount);
    const float rest = maxOffset - last;
    const float shrink = rest > gapsBetweenPlayer ? 1 - gapsBetweenPlayer / rest : 0;
    return maxOffset - rest * std::pow(shrink, i - static_cast<float>(evenCount));
}

Vec3 Spear::GetSpawnPosAtIndex(int idx) const {
    const Transform& start = startTransform ? *startTransform : transform();
    return start.position() + start.right() * PlaceOffset(idx);
}

void Spear::MoveRagdollToPos(RagdollActivator& ragdollActivator, Vec3 targetLocalPos, Npc& npc) {
    Transform* rootBone = ragdollActivator.ragdollRootTransform.get();
    Rigidbody* hip = rootBone ? rootBone->object().GetComponent<Rigidbody>() : nullptr;
    auto rec = std::make_shared<MoveRecord>();
    rec->spear = this;
    rec->npc = npc;
    rec->targetLocalPos = targetLocalPos;
    if (!hip) {  // nothing to carry: the body counts as fixed at once
        rec->Fix();
        return;
    }
    hip->SetKinematic(true);
    rec->hip = hip;
    rec->target = transform().TransformPoint(targetLocalPos);
    rec->start = hip->transform().position();
    const float duration =
        moveToSpeed > 0 ? glm::distance(hip->position(), rec->target) / moveToSpeed : 0;
    TweenHandle move =
        Tweener::Value(&object(), 0.0f, 1.0f, duration, [rec](float t) { rec->Step(t); });
    // A body already in its place acts at once and gets no handle: fix it now.
    if (move)
        move.SetOnComplete([rec] { rec->Fix(); });
    else
        rec->Fix();
}

void Spear::OnTriggerEnter(Collider& other) {
    Npc* npc = other.object().GetComponentInParent<Npc>();
    if (!npc) return;
    RagdollActivator* ragdoll = npc->ragdollActivator.get();
    if (npc->bigNpc && ragdoll && !ragdoll->isRagdoll) {
        KnockPlayerOver();  // nothing once thrown: the spear is no longer the hero's
        return;
    }
    if (npc->IsCaptured() || npc->bigNpc || !ragdoll) return;
    if (toBeIgnoreRagdollActivator == ragdoll) return;
    if (std::find(collectedBodies.begin(), collectedBodies.end(), ragdoll) != collectedBodies.end())
        return;
    Skewer(*npc);
}

void Spear::Skewer(Npc& npc) {
    RagdollActivator& r = *npc.ragdollActivator;
    npc.Capture();
    collectedBodies.emplace_back(r);
    r.EnableRagdoll();
    npc.DeadFace();
    if (GameManager::Instance) GameManager::Instance->PlayNpcCryingClip();

    if (Transform* rootBone = r.ragdollRootTransform.get()) {
        if (ParticlesManager* effects = ParticlesManager::Instance()) {
            if (ParticleSystem* blood =
                    effects->SpawnParticle(kBloodEffect, rootBone->position(), false)) {
                const Transform& start = startTransform ? *startTransform : transform();
                blood->transform().SetRotation(LookRotation(start.up(), kUp));
            }
        }
    }

    const int n = static_cast<int>(collectedBodies.size());
    MoveRagdollToPos(r, transform().InverseTransformPoint(GetSpawnPosAtIndex(n - 1)), npc);

    if (Transform* rod = spearRodTransform.get())
        Tweener::Scale(rod->object(), rod->localScale() + incrementInScaleOnPikcup,
                       kRodGrowSeconds);
    if (GameManager::Instance) GameManager::Instance->Vibrate();
}

void Spear::KnockPlayerOver() {
    if (thrown_) return;  // no longer the hero's
    PlayerController* player = PlayerController::Instance.get();
    if (!player) return;  // already down: nothing changes
    player->TurnIntoRagdoll();
    if (PlayerController::Instance) return;  // the level had already been won: nothing breaks
    Break();
}

void Spear::Break() {
    broken_ = true;
    if (SceneObject* head = spearHeadModel.get()) {
        head->AddComponent<Rigidbody>();
        if (auto* capsule = head->GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
        AddFittedBox(*head);
        head->transform().SetParent(nullptr, /*worldPositionStays=*/true);
    }
    if (auto* body = object().GetComponent<Rigidbody>()) body->SetKinematic(false);
    if (SceneObject* rod = spearRodModel.get()) AddFittedBox(*rod);
}

}  // namespace skewer
