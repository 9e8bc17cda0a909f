#pragma once
// PlayerController: the player character of the game scene. The path walker carries the root
// object along the level's path; the player steers the model sideways by dragging, holds the
// spear forward while the finger is down and the shield forward while it is up. Each body the
// spear takes shifts the camera anchor's offset (and, with showSloMo, slows the game down for a
// moment). At the end of the path the character raises the spear and throws it, with every
// body on it, along an arc onto the Yardstick's marker for that many bodies; the landing wins
// the level. A spear with no body on it (or a row with no marker) reaches no marker: it falls
// short, half way from the spear head to the first marker, and the level is lost. A big NPC meeting
// the spear before the throw knocks the character over instead and loses it; once thrown, the spear
// is not his.
//
// Use (a scene builder; the pose markers share the parent of the object they pose):
//   auto& player = root.AddComponent<PlayerController>();
//   player.walker = root.GetComponent<PathWalker>();
//   player.infinityControl = drag;
//   player.modelTransform = model.transform();
//   player.clampX = 2;
//   player.cameraOffsetDataObj = anchor;            // carries a CameraOffsetData
//   player.spearNormalTransform = spearNormal;      // and the other five pose markers
//   player.shield = shieldObject;                   // carries the Shield and its trigger
//   player.ragdollActivator = *model.GetComponent<RagdollActivator>();
//   player.anim = *model.GetComponent<Animator>();
//   // the Spear is found in the root's tree before the first frame
//
// The end of a level: OnLevelComplete(true) when the spear lands on a marker,
// OnLevelComplete(false) when it lands short or the character is knocked over, whichever comes
// first; the level ends once. Main thread only.

#include <vector>

#include "input_camera/infinity_control.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/services/path_walker.h"
#include "platform/tween/tweener.h"

namespace skewer {

class Npc;
class RagdollActivator;
class Spear;
class Yardstick;

/// Why a level was lost.
enum class LossReason {
    None,         ///< not lost (yet)
    KnockedOver,  ///< a big NPC met the spear before the throw
    EmptySpear,   ///< the throw reached no marker: no body on the spear (or no marker)
};

class PlayerController : public ComponentOf<PlayerController> {
  public:
    /// Name of the animator's float parameter that shows the run.
    static constexpr const char* kSpeedParameter = "Speed";
    /// Seconds of game time a stance change takes.
    static constexpr float kStanceSeconds = 0.3f;
    /// Seconds of game time the camera offset takes to widen for one body.
    static constexpr float kOffsetSeconds = 0.3f;
    /// Seconds of real time the slow motion holds before it ramps back.
    static constexpr float kSlowMoHoldSeconds = 1;
    /// Seconds of game time of the thrown spear's flight, and how high it arcs, units.
    static constexpr float kThrowSeconds = 2;
    static constexpr float kThrowHeight = 2;
    /// With no Yardstick, how far ahead of the spear head the spear lands, units.
    static constexpr float kThrowDistanceWithoutMarkers = 10;
    /// A throw with no body lands this share of the way from the spear head to the first marker.
    static constexpr float kShortThrowShare = 0.5f;

    /// The player of the current game scene: set when created, cleared when knocked over.
    static inline Ref<PlayerController> Instance;

    // Scene data.
    /// The drag control whose mouseDeltaPos.x steers.
    Ref<InfinityControl> infinityControl;
    /// Moves the root along the path and reports the end of it.
    Ref<PathWalker> walker;
    /// The visible character, a child of the root; steering moves it along the root's x axis.
    Ref<Transform> modelTransform;
    float clampX = 0;  ///< the model's local x stays within -clampX..clampX, units
    /// Steering gain: units the model moves per screen width dragged (times the time scale).
    float sensitivity = 10;
    bool showSloMo = false;              ///< every body taken starts a slow-motion sequence
    Vec3 offsetIncreaseOnNpcCapture{0};  ///< added to the camera anchor's offset per body
    /// The camera anchor followed during the run; carries a CameraOffsetData.
    Ref<SceneObject> cameraOffsetDataObj;
    /// Pose markers: their local position and rotation are the posed object's target pose.
    Ref<Transform> spearNormalTransform;
    Ref<Transform> spearBackTransform;
    /// The spear raised for the throw; its right and forward axes orient the flight.
    Ref<Transform> spearThrowingTransform;
    /// The shield's object, carrying the Shield component and its trigger collider.
    Ref<SceneObject> shield;
    Ref<Transform> shieldNormalTransform;
    Ref<Transform> shieldBackTransform;
    /// The player's own ragdoll.
    Ref<RagdollActivator> ragdollActivator;
    /// The character's animator: its float "Speed" is 1 while the walker carries the hero
    /// along the path (the run), 0 otherwise (idle).
    Ref<Animator> anim;

    /// The NPCs skewered so far, in the order their bodies were fixed to the spear.
    std::vector<Ref<Npc>> collectedNpcs;

    /// Starts the shield stance: spear back, shield forward (0.3 s).
    void EquipShield();
    /// Starts the spear stance: spear forward, shield back (0.3 s).
    void EquipSpear();
    /// Knocks the character over: ragdoll, no Instance, shield falls away, level lost. Does
    /// nothing once the level has ended (the spear has landed, or the player is already down).
    void TurnIntoRagdoll();
    /// A big NPC on its feet has reached the character himself, past the shield's and the
    /// spear's triggers: the stance decides as they would. The shield held forward strikes it;
    /// the spear held forward loses the level (knocked over). Nothing once the level has ended.
    void MeetBigNpc(Npc& npc);
    /// True while the stance is the spear's (from the press; the tweens may still turn).
    [[nodiscard]] bool spearForward() const { return spearForward_; }

    /// Returns the marker the throw aims at, counting from 1; 0 before the throw or when it
    /// had no marker to aim at.
    [[nodiscard]] int thrownMarker() const { return thrownMarker_; }
    /// Returns why the level was lost; None while it is not.
    [[nodiscard]] LossReason lossReason() const { return lossReason_; }
    /// Returns the spear found before the first frame, or nullptr.
    [[nodiscard]] Spear* spear() const;

    /// Becomes Instance.
    void OnCreated() override;
    /// Finds the spear, points the camera at the anchor, subscribes to the spear's captures and
    /// the end of the path, and takes the shield stance.
    void OnStart() override;
    /// Stance changes on pointer edges (in their order within the frame), then steering: the
    /// model moves sideways by the frame's drag (screen widths) × sensitivity × time scale;
    /// the animator runs while the walker walks.
    void OnUpdate() override;
    /// Stands the character idle (held at the start, at the end of the path, knocked over).
    void OnDisabled() override;

  private:
    /// Moves the spear and the shield to their markers' local poses; returns the handle of the
    /// spear's rotation tween (absent without a spear).
    TweenHandle StartStance(const Ref<Transform>& spearMarker, const Ref<Transform>& shieldMarker);
    /// Sets the animator's run parameter: 1 running, 0 idle.
    void ShowRun(bool running);
    void HandleNpcCaptured(Npc& npc);
    void HandlePathCompleted();
    void Throw();

    /// Reports the landing, a win when it reached a marker, unless the level has ended meanwhile.
    void Land(const Ref<Yardstick>& row, Vec3 end);

    Ref<Spear> spear_;
    int thrownMarker_ = 0;
    bool levelEnded_ = false;  // won or lost: the other end is never reported
    LossReason lossReason_ = LossReason::None;
    bool spearForward_ = false;
};

}  // namespace skewer
