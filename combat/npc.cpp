#include "combat/npc.h"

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
        Vec3 offset = nearestPlayer->modelTransform->position() - body->position();
        offset.y = 0;
        const float length = glm::length(offset);
        // With the player straight above or below there is no way to run: keep the facing.
        const Vec3 dir = length > kMinDirectionLength ? offset / length : Vec3(0);
        if (length > kMinDirectionLength) transform().SetRotation(LookRotation(dir, kUp));
        body->MovePosition(body->position() + dir * runningSpeed * Time::deltaTime());
    }
    if (animator) animator->SetFloat(kSpeedParameter, kChaseSpeedValue);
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
    RunTowardsPlayer(GetNearestPlayer());
}

}  // namespace skewer
