#pragma once
// Spear: the player's spear. An ordinary NPC that enters its trigger volume is skewered: it
// becomes a ragdoll with a dead face, cries and bleeds, and its body is drawn onto the next free
// place along the spear and fixed there with a joint; the rod grows a little with every body,
// and OnNpcCaptured tells the player once the body is fixed. A big NPC still on its feet knocks
// the player over instead: the level is lost and the spear breaks into loose parts. Once the
// spear has been thrown it is no longer the player's: a big NPC meeting it then, in flight or
// after the landing, changes nothing.
//
// Use (a scene builder; the spear's object carries a kinematic Rigidbody, a CameraOffsetData
// for the thrown flight, and, on the head, the trigger capsule):
//   auto& spear = spearObject.AddComponent<Spear>();
//   spear.startOffset = 0.6f;                     // first body's place along the spear axis
//   spear.startTransform = start;                 // its right axis is the spear axis
//   spear.spearRodTransform = rod.transform();    // grows by incrementInScaleOnPikcup per body
//   spear.spearRodModel = rodModel;
//   spear.spearHeadModel = head;                  // carries the capsule collider
//   spear.toBeIgnoreRagdollActivator = playerRagdoll;
//   spear.OnNpcCaptured.Add([](Npc& npc) { /* taken */ });
//
// The k-th body taken sits at startOffset + gapsBetweenPlayer * (k - 1) along the spear axis
// while that lies in the first kEvenShare of the room up to maxOffset (the hand); later gaps
// shrink by a constant factor, so however many bodies come, each sits on the rod between the
// tip and the hand. Main thread only.

#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace skewer {

class Npc;
class RagdollActivator;

class Spear : public ComponentOf<Spear> {
  public:
    /// Name of the particle pool played where a body is skewered.
    static constexpr const char* kBloodEffect = "BloodSplat";
    /// Seconds of game time over which the rod grows for one body.
    static constexpr float kRodGrowSeconds = 0.3f;

    // Scene data.
    float gapsBetweenPlayer = 0.1f;  ///< units between successive bodies
    float startOffset = 0;           ///< units from startTransform to the first body
    /// Units from startTransform that no body place reaches (just short of the hand); 0: no
    /// limit, every gap is gapsBetweenPlayer.
    float maxOffset = 0;
    Ref<Transform> spearRodTransform;
    Ref<SceneObject> spearRodModel;
    /// The head's model, with the capsule collider; the throw starts at its world position.
    Ref<SceneObject> spearHeadModel;
    float moveToSpeed = 10;  ///< units per second at which a body is drawn to its place
    /// Origin of the body places; right axis along the spear, up axis orients the blood.
    Ref<Transform> startTransform;
    /// The player's own ragdoll, never taken.
    Ref<RagdollActivator> toBeIgnoreRagdollActivator;
    Vec3 incrementInScaleOnPikcup{0};  ///< added to the rod's local scale per body

    /// Invoked with the NPC when its body has reached its place and is fixed to the spear.
    CallbackList<Npc&> OnNpcCaptured;

    /// Share of the room up to maxOffset that the bodies fill at even gaps.
    static constexpr float kEvenShare = 2.0f / 3.0f;

    /// Returns the distance of body place `idx` (0-based) from startTransform along the spear.
    [[nodiscard]] float PlaceOffset(int idx) const;
    /// Returns the world position of body place `idx` (0-based).
    [[nodiscard]] Vec3 GetSpawnPosAtIndex(int idx) const;
    /// Draws the body of `ragdollActivator` to `targetLocalPos` (spear space) at moveToSpeed,
    /// then joins it to the spear and invokes OnNpcCaptured(npc).
    void MoveRagdollToPos(RagdollActivator& ragdollActivator, Vec3 targetLocalPos, Npc& npc);

    /// Returns the ragdolls taken so far, in the order taken.
    [[nodiscard]] const std::vector<Ref<RagdollActivator>>& CollectedBodies() const {
        return collectedBodies;
    }
    /// True once a big NPC has broken the spear.
    [[nodiscard]] bool isBroken() const { return broken_; }
    /// Marks the spear thrown (the player calls it as the spear leaves the hand): from now on a
    /// big NPC meeting it knocks nobody over.
    void MarkThrown() { thrown_ = true; }
    /// True once the spear has been thrown.
    [[nodiscard]] bool isThrown() const { return thrown_; }

    /// Skewers an ordinary NPC, or knocks the player over for a big one on its feet.
    void OnTriggerEnter(Collider& other) override;
    /// A big NPC on its feet met the spear, or the hero holding it forward: knocks the player
    /// over and breaks the spear, unless the spear has been thrown or the level has ended.
    void KnockPlayerOver();

  private:
    void Skewer(Npc& npc);
    void Break();

    std::vector<Ref<RagdollActivator>> collectedBodies;
    bool broken_ = false;
    bool thrown_ = false;
};

}  // namespace skewer
