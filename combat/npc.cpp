#include "combat/npc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/player_controller.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace skewer {
namespace {

constexpr float kChaseSpeedValue = 1;
constexpr float kIdleSpeedValue = 0;
constexpr size_t kFaceSlot = 1;

/// Below this length a horizontal offset has no direction (the player is right above).
constexpr float kMinDirectionLength = 1e-5f;

/// Returns `v` laid flat on the ground.
Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

PlayerController* Npc::GetNearestPlayer() const {
    PlayerController* player = PlayerController::Instance.get();
    if (!player || !player->modelTransform) return nullptr;
    const float d = glm::distance(transform().position(), player->modelTransform->position());
    return d < detectionRadius ? player : nullptr;
}

void Npc::RunTowardsPlayer(PlayerController* nearestPlayer) {
    Animator* animator = anim.get();
    if (!nearestPlayer || !nearestPlayer->modelTransform) {
        if (animator) animator->SetFloat(kSpeedParameter, kIdleSpeedValue);
        return;
    }
    Rigidbody* body = rb.get();
    if (body) {
        const Vec3 hero = nearestPlayer->modelTransform->position();
        Vec3 forward = Flat(nearestPlayer->transform().forward());
        forward = glm::length(forward) > kMinDirectionLength ? glm::normalize(forward) : kForward;
        const Vec3 offset = Flat(hero - body->position());
        // Passed: the hero has run by; chasing him from behind only trails him in the view.
        if (glm::dot(-offset, forward) < -kGiveUpBehind) {
            _gaveUp = true;
            if (animator) animator->SetFloat(kSpeedParameter, kIdleSpeedValue);
            return;
        }
        const float length = glm::length(offset);
        // With the player straight above or below there is no way to run: keep the facing.
        const Vec3 dir = length > kMinDirectionLength ? offset / length : Vec3(0);
        if (length > kMinDirectionLength) transform().SetRotation(LookRotation(dir, kUp));
        const Vec3 next = body->position() + dir * runningSpeed * Time::deltaTime();
        // A big NPC that reaches the hero himself meets his stance there, as it would meet the
        // shield or the spear.
        if (bigNpc && Reaches(next, hero)) {
            body->MovePosition(KeptAway(next, hero, forward));
            nearestPlayer->MeetBigNpc(*this);
            return;
        }
        body->MovePosition(KeptAway(next, hero, forward));
    }
    if (animator) animator->SetFloat(kSpeedParameter, kChaseSpeedValue);
}

bool Npc::Reaches(Vec3 next, Vec3 hero) {
    // One above the other (on another platform) the two bodies do not meet.
    return glm::length(Flat(next - hero)) < kKeepAway && std::abs(next.y - hero.y) < kMeetHeight;
}

Vec3 Npc::KeptAway(Vec3 next, Vec3 hero, Vec3 forward) const {
    if (!Reaches(next, hero)) return next;
    const Vec3 rel = Flat(next - hero);
    // Slide aside along the hero's flank: keep the place along his run, move out sideways to
    // the keep-away distance, on the side the NPC is already on (his right when dead ahead).
    const Vec3 right = glm::cross(kUp, forward);
    const float along = glm::dot(rel, forward);
    const float side = glm::dot(rel, right) < 0 ? -1.0f : 1.0f;
    const float aside = std::sqrt(std::max(0.0f, kKeepAway * kKeepAway - along * along));
    const Vec3 flat = hero + forward * along + right * (side * aside);
    return {flat.x, next.y, flat.z};
}

void Npc::DeadFace() {
    SkinnedMeshRenderer* renderer = skinnedMeshRenderer.get();
    if (!renderer) return;
    std::vector<Ref<Material>> slots = renderer->materials();
    if (slots.size() <= kFaceSlot) slots.resize(kFaceSlot + 1);
    slots[kFaceSlot] = deadFaceMat;
    renderer->SetMaterials(std::move(slots));
}

void Npc::Capture() {
    _isCaptured = true;
    SetEnabled(false);
    OnCaptured.Invoke();
}

void Npc::OnUpdate() {
    RunTowardsPlayer(_gaveUp ? nullptr : GetNearestPlayer());
}

}  // namespace skewer
