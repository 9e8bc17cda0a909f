#pragma once
// RagdollActivator: switches a character between its animated mode (the animator drives the
// bones; the main collider and main body stand for it in physics) and its ragdoll (the bones'
// bodies are simulated), and blends a ragdoll back into a getting-up animation.
//
// Use:
//   ragdoll.EnableRagdoll();
//   ragdoll.AddExplosionForce(hitPoint, 1500, 4);
//   ragdoll.DisableRagdoll(/*transition=*/true);   // blends over transitionTime seconds
//
// Start: animated when disableOnStart, else ragdoll (counted as the first switch). Once the
// ragdoll has been switched on maxRagdolledCount times, DisableRagdoll does nothing.

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

class RagdollActivator : public ComponentOf<RagdollActivator> {
  public:
    // Scene data.
    bool enableRagdollOnCollision = false;
    int layernum = 0;
    Ref<Transform> ragdollRootTransform;  ///< the hips; every ragdoll bone lies under it
    std::vector<Ref<Rigidbody>> rbList;   ///< filled by PopulateRigidBodiesList at set-up
    std::string targetLayerAfterActivation;
    bool disableOnStart = true;
    bool enableInterpolationOnEnable = false;
    Ref<Animator> animatorToDisable;
    Ref<Collider> playerMainCollider;
    Ref<Rigidbody> playerMainRb;
    std::vector<Ref<Transform>> boneTransforms;
    std::string gettingUpStateName;
    std::string gettingUp2StateName;
    int maxRagdolledCount = 2;
    float transitionTime = 2;  ///< seconds
    bool lerpPos = true;
    bool lerpRot = true;

    // State, readable by other components.
    bool isRagdoll = false;
    int ragdolledCount = 0;
    bool isTransitioning = false;
    float currTime = 0;

    /// Switches to the ragdoll: bodies simulated, colliders on, animator and main collider off.
    void EnableRagdoll();
    /// Switches back to the animated mode, at once or through the getting-up blend.
    void DisableRagdoll(bool transition);
    /// Pushes every ragdoll body away from `explosionSource` (force in N, radius in m).
    void AddExplosionForce(Vec3 explosionSource, float force, float radius);
    /// Fills rbList with the bodies under the root bone, depth-first, the root first.
    void PopulateRigidBodiesList();

    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnContactBegin(const Collision& collision) override;

  private:
    void StartBlend();

    std::vector<Quat> startBoneRotations;
    Vec3 startRootPosition{0};
    Quat startRootRotation{0, 0, 0, 0};
    Vec3 targetRootPosition{0};
    Quat targetRootRotation{0, 0, 0, 0};
    std::string tempTransitionStateName;
    bool wasRbPresentOriginally = false;
};

}  // namespace skewer
