#pragma once
// Npc: a non-player character. It stands still until the player's model comes within
// `detectionRadius`, then runs straight at it on the ground plane, re-aimed every frame. A big
// NPC (`bigNpc`) is met with the shield and an ordinary one is skewered by the spear; both ask
// the NPC for a dead face, and the spear marks it captured.
//
// Use (a scene builder):
//   auto& npc = character.AddComponent<Npc>();
//   npc.ragdollActivator = *character.GetComponent<RagdollActivator>();
//   npc.rb = *character.GetComponent<Rigidbody>();
//   npc.anim = *character.GetComponent<Animator>();
//   npc.skinnedMeshRenderer = *character.GetComponent<SkinnedMeshRenderer>();
//   npc.deadFaceMat = deadFace;
//
// The chase moves `rb` through MovePosition (applied at the next physics step) and sets the
// animator's float "Speed" to 1 while chasing and 0 otherwise. Both bodies are moved by code,
// so physics keeps them from nothing: an NPC's chase never comes nearer the hero's model than
// kKeepAway on the ground, and one the hero runs into slides aside along his flank. A big NPC
// that gets that near, past the shield's and the spear's triggers, meets the hero's stance
// there (PlayerController::MeetBigNpc): struck by the shield held forward, or knocking him over
// when he holds the spear forward. Once the
// hero has passed it (it lies more than kGiveUpBehind behind him along his run), the NPC gives
// up for good and stands, so that it never trails him between him and the camera. Capture and
// the shield's strike disable the component, which ends the chase for good. Main thread only.

#include "platform/anim/animator.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace skewer {

class PlayerController;
class RagdollActivator;

class Npc final : public ComponentOf<Npc> {
  public:
    /// Name of the animator's float parameter that shows the chase.
    static constexpr const char* kSpeedParameter = "Speed";
    /// Nearest an NPC comes to the hero's model on the ground, units: about two bodies' radii.
    static constexpr float kKeepAway = 0.75f;
    /// Below this difference in height the NPC and the hero's model meet (a body's height).
    static constexpr float kMeetHeight = 1.5f;
    /// How far behind the hero (along his run) an NPC gives up the chase, units.
    static constexpr float kGiveUpBehind = 0.5f;

    // Scene data.
    /// The NPC's ragdoll; shield and spear switch it on and reach its root bone through it.
    Ref<RagdollActivator> ragdollActivator;
    /// The main body the NPC moves through.
    Ref<Rigidbody> rb;
    bool bigNpc = false;
    float runningSpeed = 4;     ///< units per second of game time
    float detectionRadius = 7;  ///< units; chases while the player's model is strictly closer
    Ref<Animator> anim;
    /// The body mesh; material slot 1 is the face.
    Ref<SkinnedMeshRenderer> skinnedMeshRenderer;
    /// The face shown once the NPC is struck or skewered.
    Ref<Material> deadFaceMat;

    /// Invoked by Capture, after the component has been disabled.
    CallbackList<> OnCaptured;

    /// True once the spear has taken the NPC.
    [[nodiscard]] bool IsCaptured() const { return _isCaptured; }
    /// True once the hero has passed the NPC and it has given up the chase.
    [[nodiscard]] bool GaveUp() const { return _gaveUp; }

    /// Returns the player when there is one and its model is within detectionRadius, else null.
    [[nodiscard]] PlayerController* GetNearestPlayer() const;
    /// Runs one chase step towards `nearestPlayer`, or stands idle when it is null.
    void RunTowardsPlayer(PlayerController* nearestPlayer);
    /// Shows deadFaceMat in the renderer's material slot 1.
    void DeadFace();
    /// Marks the NPC captured, disables the component (the chase stops), then invokes OnCaptured.
    void Capture();

    /// Chases or idles, every frame while enabled.
    void OnUpdate() override;

  private:
    /// True when a body at `next` meets the hero's model at `hero`: nearer than kKeepAway on
    /// the ground, at about the same height.
    [[nodiscard]] static bool Reaches(Vec3 next, Vec3 hero);
    /// Returns `next` moved out to kKeepAway from `hero` along his flank when it is nearer.
    [[nodiscard]] Vec3 KeptAway(Vec3 next, Vec3 hero, Vec3 forward) const;

    bool _isCaptured = false;
    bool _gaveUp = false;
};

}  // namespace skewer
