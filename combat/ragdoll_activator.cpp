/*
 * Switches a character between animation and physics, and blends it back from a fallen pose.
 * EnableRagdoll stops the animator and main collider and frees the listed bodies; DisableRagdoll
 * reverses this, either at once or through a timed blend. For the blend it snapshots the fallen
 * pose, then OnUpdate poses the skeleton from the getting-up state and OnLateUpdate mixes the
 * snapshot with that pose. The late step relies on the update step having run first in the same
 * frame.
 */
#include "combat/ragdoll_activator.h"

#include <algorithm>

#include "helpers/extension_methods.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/time.h"

namespace skewer {
namespace {

// Returns a single collider, so further colliders on the same body's object are not switched with
// the ragdoll.
Collider* FirstCollider(Rigidbody& body) {
    return body.object().GetComponent<Collider>();
}

}  // namespace

void RagdollActivator::OnStart() {
    // Recorded before either switch below, since both use it to decide whether the main body is
    // theirs to destroy or make again.
    wasRbPresentOriginally = static_cast<bool>(playerMainRb);
    if (disableOnStart)
        DisableRagdoll(false);
    else
        EnableRagdoll();
    startBoneRotations.assign(boneTransforms.size(), Quat(1, 0, 0, 0));
}

void RagdollActivator::EnableRagdoll() {
    isRagdoll = true;
    ++ragdolledCount;
    if (Animator* a = animatorToDisable.get()) a->SetEnabled(false);
    if (Collider* c = playerMainCollider.get()) c->SetEnabled(false);
    if (wasRbPresentOriginally && playerMainRb) Destroy(*playerMainRb);
    if (!targetLayerAfterActivation.empty() && ragdollRootTransform) {
        // An unknown layer name leaves the layers as they are rather than setting layer -1.
        const int layer = Layers::NameToLayer(targetLayerAfterActivation);
        if (layer >= 0) ExtensionMethods::SetLayerRecursive(ragdollRootTransform->object(), layer);
    }
    for (const Ref<Rigidbody>& ref : rbList) {
        Rigidbody* body = ref.get();
        if (!body) continue;
        body->SetKinematic(false);
        if (Collider* c = FirstCollider(*body)) c->SetEnabled(true);
        if (enableInterpolationOnEnable)
            body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    }
}

void RagdollActivator::DisableRagdoll(bool transition) {
    // EnableRagdoll raises the count, so the limit decides which fall is final: with a maximum of
    // 2, the character can recover after the first fall but stays down after the second.
    if (ragdolledCount >= maxRagdolledCount) return;
    for (const Ref<Rigidbody>& ref : rbList) {
        Rigidbody* body = ref.get();
        if (!body) continue;
        body->SetKinematic(true);
        body->SetInterpolation(RigidbodyInterpolation::None);
        if (Collider* c = FirstCollider(*body)) c->SetEnabled(false);
    }
    if (Collider* c = playerMainCollider.get()) c->SetEnabled(true);
    if (wasRbPresentOriginally && !playerMainRb) {
        Rigidbody& body = object().AddComponent<Rigidbody>();
        body.SetConstraints(RigidbodyConstraints::FreezePositionZ |
                            RigidbodyConstraints::FreezeRotationX);
        // Keeping the new body here lets the next EnableRagdoll destroy it and stops a repeated
        // DisableRagdoll from adding another.
        playerMainRb = body;
    }
    if (!transition) {
        isRagdoll = false;
        if (Animator* a = animatorToDisable.get()) a->SetEnabled(true);
        return;
    }
    if (!ragdollRootTransform) return;
    startRootPosition = ragdollRootTransform->position();
    startRootRotation = ragdollRootTransform->localRotation();
    // Matches the snapshot to the current bone list, because OnLateUpdate reads both by the same
    // index; the list must not grow during a blend.
    startBoneRotations.resize(boneTransforms.size());
    for (size_t i = 0; i < boneTransforms.size(); ++i)
        if (Transform* b = boneTransforms[i].get()) startBoneRotations[i] = b->localRotation();
    if (animatorToDisable) StartBlend();
}

void RagdollActivator::StartBlend() {
    Transform& root = *ragdollRootTransform;
    const Vec3 p = root.position();
    // The character's root catches up horizontally with the body and keeps its height.
    transform().SetPosition({p.x, transform().position().y, p.z});
    // Moving the character also moves a root bone parented under it, so the bone is put back where
    // the body lies.
    root.SetPosition(p);
    isTransitioning = true;
    // The root bone's forward axis tells which way the body lies: pointing upward picks the first
    // state, level or downward the second.
    tempTransitionStateName =
        glm::dot(root.forward(), kUp) > 0 ? gettingUpStateName : gettingUp2StateName;
    animatorToDisable->Play(tempTransitionStateName, 0);
    currTime = 0;
}

void RagdollActivator::AddExplosionForce(Vec3 explosionSource, float force, float radius) {
    for (const Ref<Rigidbody>& ref : rbList)
        if (Rigidbody* body = ref.get())
            body->AddExplosionForce(force, explosionSource, radius, 0, ForceMode::Force);
}

void RagdollActivator::PopulateRigidBodiesList() {
    // Clearing first keeps a repeated call from listing bodies twice; without a root the list ends
    // up empty.
    rbList.clear();
    if (!ragdollRootTransform) return;
    std::vector<Rigidbody*> found;
    ExtensionMethods::RecursiveFind(*ragdollRootTransform, found);
    for (Rigidbody* b : found) rbList.emplace_back(b);
}

void RagdollActivator::OnUpdate() {
    if (!isTransitioning || !animatorToDisable || !ragdollRootTransform) return;
    const float duration = std::max(transitionTime, 1e-6f);
    // The animator is still disabled after the fall, so the state is placed by hand at the elapsed
    // share of transitionTime and then evaluated.
    animatorToDisable->Play(tempTransitionStateName, 0, currTime / duration);
    animatorToDisable->Update(Time::deltaTime());
    targetRootPosition = ragdollRootTransform->position();
    targetRootRotation = ragdollRootTransform->localRotation();
}

void RagdollActivator::OnLateUpdate() {
    if (!isTransitioning || !ragdollRootTransform) return;
    // Share of the animated pose: 0.125 s into a 0.5 s transition gives 0.25, a quarter of the way
    // from the fallen pose. The small floor avoids dividing by zero.
    const float t = std::clamp(currTime / std::max(transitionTime, 1e-6f), 0.0f, 1.0f);
    Transform& root = *ragdollRootTransform;
    if (lerpPos) root.SetPosition(glm::mix(startRootPosition, root.position(), t));
    if (lerpRot) {
        root.SetLocalRotation(glm::slerp(startRootRotation, targetRootRotation, t));
        for (size_t i = 0; i < boneTransforms.size(); ++i) {
            Transform* bone = boneTransforms[i].get();
            if (!bone) continue;
            bone->SetLocalRotation(glm::slerp(startBoneRotations[i], bone->localRotation(), t));
        }
    }
    // Time advances after posing, so the first blended frame has a share of 0 and shows the fallen
    // pose without a jump.
    currTime += Time::deltaTime();
    if (currTime > transitionTime) {
        isTransitioning = false;
        if (Animator* a = animatorToDisable.get()) a->SetEnabled(true);
        isRagdoll = false;
    }
}

void RagdollActivator::OnContactBegin(const Collision& collision) {
    // isRagdoll stays true until a blend ends, so contacts while getting up do not start another
    // fall.
    if (!enableRagdollOnCollision || isRagdoll || !collision.object) return;
    if (collision.object->layer() == layernum) EnableRagdoll();
}

}  // namespace skewer
