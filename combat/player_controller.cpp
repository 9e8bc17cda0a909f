#include "combat/player_controller.h"

#include <algorithm>
#include <memory>

#include "combat/math_parabola.h"
#include "combat/npc.h"
#include "combat/ragdoll_activator.h"
#include "combat/shield.h"
#include "combat/slow_motion.h"
#include "combat/spear.h"
#include "combat/yardstick.h"
#include "helpers/extension_methods.h"
#include "input_camera/camera_controller.h"
#include "input_camera/camera_offset_data.h"
#include "level_flow/game_manager.h"
#include "level_flow/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace skewer {
namespace {

/// Name of the object that carries the thrown spear.
constexpr const char* kCarrierName = "newParent";

/// Starts the two tweens that take `object` to `marker`'s local pose; returns the rotation's.
TweenHandle PoseTo(SceneObject& object, const Transform& marker, float seconds) {
    Tweener::MoveLocal(object, marker.localPosition(), seconds);
    return ExtensionMethods::QuaternionTweenLocal(object, marker.localRotation(), seconds);
}

/// What the steps of the thrown spear's flight share.
struct FlightRecord {
    Ref<SceneObject> carrier;
    Vec3 start{0};
    Vec3 end{0};
    Vec3 previous{0};  // the carrier's position at the last step

    /// Moves the carrier to `t` of the arc, pointing along its flight.
    void Step(float t) {
        SceneObject* c = carrier.get();
        if (!c) return;
        const Vec3 p = MathParabola::Parabola(start, end, PlayerController::kThrowHeight, t);
        Transform& tr = c->transform();
        tr.SetPosition(p);
        // A step that did not move keeps the last heading rather than snapping to identity.
        if (glm::length(p - previous) > 1e-6f) tr.SetRotation(LookRotation(p - previous, kUp));
        previous = p;
    }
};

}  // namespace

void PlayerController::OnCreated() {
    Instance = this;
}

Spear* PlayerController::spear() const {
    return spear_.get();
}

void PlayerController::OnStart() {
    spear_ = object().GetComponentInChildren<Spear>();
    if (CameraController::Instance)
        CameraController::Instance->SetTarget(cameraOffsetDataObj.get());
    if (Spear* s = spear_.get()) s->OnNpcCaptured.Add(this, &PlayerController::HandleNpcCaptured);
    EquipShield();
    if (PathWalker* w = walker.get())
        w->OnPathCompleted.Add(this, &PlayerController::HandlePathCompleted);
}

void PlayerController::OnUpdate() {
    // Edges in their order: press-release ends in the shield stance, release-press in the spear.
    const PointerState pointer = Input::state();
    if (pointer.down && pointer.up && pointer.downLast) {
        EquipShield();
        EquipSpear();
    } else {
        if (pointer.down) EquipSpear();
        if (pointer.up) EquipShield();
    }

    const PathWalker* w = walker.get();
    ShowRun(w && w->enabled() && !w->completed() && w->speed > 0);

    Transform* model = modelTransform.get();
    const InfinityControl* drag = infinityControl.get();
    if (!model || !drag) return;
    // The drag is already this frame's movement: the same finger travel moves the hero the same
    // distance at any frame rate; slow motion slows it with the game.
    const float d = drag->mouseDeltaPos.x * sensitivity * Time::timeScale();
    Vec3 local = model->localPosition();
    local.x = std::min(std::max(local.x + d, -clampX), clampX);
    model->SetLocalPosition(local);
}

void PlayerController::OnDisabled() {
    ShowRun(false);
}

void PlayerController::ShowRun(bool running) {
    if (Animator* a = anim.get()) a->SetFloat(kSpeedParameter, running ? 1.0f : 0.0f);
}

TweenHandle PlayerController::StartStance(const Ref<Transform>& spearMarker,
                                          const Ref<Transform>& shieldMarker) {
    TweenHandle spearTurn;
    if (Spear* s = spear_.get(); s && spearMarker)
        spearTurn = PoseTo(s->object(), *spearMarker, kStanceSeconds);
    if (SceneObject* sh = shield.get(); sh && shieldMarker)
        PoseTo(*sh, *shieldMarker, kStanceSeconds);
    return spearTurn;
}

void PlayerController::EquipShield() {
    spearForward_ = false;
    StartStance(spearBackTransform, shieldNormalTransform);
}

void PlayerController::EquipSpear() {
    spearForward_ = true;
    StartStance(spearNormalTransform, shieldBackTransform);
}

void PlayerController::MeetBigNpc(Npc& npc) {
    if (levelEnded_) return;
    if (spearForward_) {
        if (Spear* s = spear_.get())
            s->KnockPlayerOver();
        else
            TurnIntoRagdoll();
        return;
    }
    if (SceneObject* sh = shield.get())
        if (auto* guard = sh->GetComponent<Shield>()) guard->StrikeIfBig(npc);
}

void PlayerController::HandleNpcCaptured(Npc& npc) {
    collectedNpcs.emplace_back(npc);

    if (SceneObject* anchor = cameraOffsetDataObj.get()) {
        if (auto* data = anchor->GetComponent<CameraOffsetData>()) {
            const Vec3 o = data->offset;
            Ref<CameraOffsetData> record = data;
            Tweener::Value(&object(), o, o + offsetIncreaseOnNpcCapture, kOffsetSeconds,
                           [record](Vec3 v) {
                               if (CameraOffsetData* d = record.get()) d->offset = v;
                           });
        }
    }

    if (!showSloMo) return;
    // Down, hold 1 s of real time, back up; then give back any borrowed camera target.
    SlowMotion::Pulse(*this, kSlowMoHoldSeconds, [] {
        if (CameraController::Instance) CameraController::Instance->PopTempTarget();
    });
}

void PlayerController::HandlePathCompleted() {
    if (PathWalker* w = walker.get()) w->SetEnabled(false);
    SetEnabled(false);
    TweenHandle raised = StartStance(spearThrowingTransform, shieldBackTransform);
    Ref<PlayerController> self = this;
    if (raised)
        raised.SetOnComplete([self] {
            if (PlayerController* p = self.get()) p->Throw();
        });
    else
        Throw();
}

void PlayerController::Throw() {
    if (levelEnded_) return;  // knocked over while raising the spear
    Spear* s = spear_.get();
    Yardstick* row = Yardstick::Instance.get();
    const size_t markers = row ? row->markerCount() : 0;
    const size_t k = std::min(collectedNpcs.size(), markers);
    thrownMarker_ = static_cast<int>(k);

    const SceneObject* head = s ? s->spearHeadModel.get() : nullptr;
    const Vec3 start = head ? head->transform().position()
                            : (s ? s->transform().position() : transform().position());
    Vec3 end;
    if (k >= 1) {
        end = row->marker(k - 1).position();
    } else if (row) {
        // Short of the row: part of the way to the first marker (the row's start), at its height.
        const Vec3 first = markers > 0 ? row->marker(0).position() : row->transform().position();
        end = start + (first - start) * kShortThrowShare;
        end.y = first.y;
    } else {
        end = start + transform().forward() * kThrowDistanceWithoutMarkers;
        end.y = transform().position().y;
    }

    auto flight = std::make_shared<FlightRecord>();
    flight->start = start;
    flight->end = end;
    if (s) {
        s->MarkThrown();
        SceneObject& carrier = CreateObject(kCarrierName);
        const Transform* raised = spearThrowingTransform.get();
        carrier.transform().SetPosition(start);
        if (raised)
            carrier.transform().SetRotation(LookRotation(raised->right(), -raised->forward()));
        s->transform().SetParent(&carrier.transform(), /*worldPositionStays=*/true);
        auto& view = carrier.AddComponent<CameraOffsetData>();
        if (const auto* own = s->object().GetComponent<CameraOffsetData>()) {
            view.offset = own->offset;
            view.lookOffset = own->lookOffset;
        }
        if (CameraController::Instance) CameraController::Instance->SetTarget(&carrier);
        flight->carrier = carrier;
        flight->previous = carrier.transform().position();
    }

    if (GameManager::Instance && SoundManager::Instance)
        SoundManager::Instance->Play(GameManager::Instance->spearShootClip, false);

    Ref<Yardstick> rowRef = row;
    Ref<PlayerController> self = this;
    Tweener::Value(&object(), 0.0f, 1.0f, kThrowSeconds, [flight](float t) {
        flight->Step(t);
    }).SetOnComplete([self, rowRef, end] {
        if (PlayerController* p = self.get()) p->Land(rowRef, end);
    });
}

void PlayerController::Land(const Ref<Yardstick>& row, Vec3 end) {
    if (levelEnded_) return;  // knocked over while the spear flew
    levelEnded_ = true;
    // A spear with no body on it reaches no marker: it falls short and the level is lost.
    const bool won = thrownMarker_ > 0;
    if (!won) lossReason_ = LossReason::EmptySpear;
    if (Yardstick* y = row.get(); y && won) {
        if (const SceneObject* effect = y->finalParticles.get())
            Instantiate(*effect, end, effect->transform().rotation());
    }
    if (GameManager* game = GameManager::Instance.get()) {
        game->PlayBodyFallClip();
        if (won) game->AwardWin(thrownMarker_);
        game->OnLevelComplete.Invoke(won);
    }
}

void PlayerController::TurnIntoRagdoll() {
    if (levelEnded_) return;
    levelEnded_ = true;
    lossReason_ = LossReason::KnockedOver;
    if (RagdollActivator* r = ragdollActivator.get()) r->EnableRagdoll();
    Instance.Reset();
    if (PathWalker* w = walker.get()) w->SetEnabled(false);
    SetEnabled(false);
    if (SceneObject* sh = shield.get()) {
        if (auto* guard = sh->GetComponent<Shield>()) guard->SetEnabled(false);
        sh->transform().SetParent(nullptr, /*worldPositionStays=*/true);
        if (auto* c = sh->GetComponent<Collider>()) c->SetTrigger(false);
        // A loose object falls: the shield's own body (made if it has none) is simulated.
        Rigidbody* body = sh->GetComponent<Rigidbody>();
        if (!body) body = &sh->AddComponent<Rigidbody>();
        body->SetKinematic(false);
    }
    if (GameManager::Instance) GameManager::Instance->OnLevelComplete.Invoke(false);
}

}  // namespace skewer
