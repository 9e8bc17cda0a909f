#pragma once
// Animator: plays an AnimatorController on the bones below its object. Game code sets float
// parameters and plays states; the AnimatorSystem advances every live animator once a frame
// (step 8 of the frame, after the tweens and before OnLateUpdate) and writes the pose to the
// bones. A disabled animator is left alone by the system but can still be advanced by hand.
//
// Use:
//   auto& anim = npc.AddComponent<Animator>(npcController);   // shared_ptr, shared by all NPCs
//   anim.SetFloat("Speed", 1);                                // the threshold switch picks Run
//   anim.Play("GetUp", 0, currTime / transitionTime);         // scrub a state by hand
//   anim.Update(Time::deltaTime());                           // and write its pose now
//
// Only layer 0 exists. Bones are looked up by the clips' track names under the animator's object
// on the first update (and again in a template copy, or after RebindBones), never per frame; a
// bone that is missing then is reported once and skipped. Updates allocate nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace skewer {

class Animator final : public ComponentOf<Animator> {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    /// Copies share the controller and keep the state, time and parameters; the copy looks up
    /// its own bones on its first update.
    Animator(const Animator& other);
    ~Animator() override;

    /// Plays `controller` from its default state with every parameter at its default; a broken
    /// controller is reported (its broken parts are then skipped).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    /// Returns the controller, or nullptr.
    [[nodiscard]] const AnimatorController* controller() const { return controller_.get(); }
    /// Returns the controller's clips in their stored order (empty without a controller).
    [[nodiscard]] std::span<const AnimationClip> clips() const;

    /// Sets a float parameter; an unknown name is reported and ignored.
    void SetFloat(std::string_view name, float value);
    /// Returns a float parameter; an unknown name is reported and gives 0.
    [[nodiscard]] float GetFloat(std::string_view name) const;

    /// Makes `stateName` the current state of `layer` (0; -1 also means layer 0). With a
    /// normalized time (0..1 of the state's clip; wrapped when it loops, clamped otherwise) the
    /// state starts there; without one a state that is already current keeps its time and any
    /// other starts at 0. The pose is written by the next update, where a state that a threshold
    /// switch names follows the switch's parameter again. Unknown states are reported.
    void Play(std::string_view stateName, int layer = 0,
              std::optional<float> normalizedTime = std::nullopt);

    /// Applies the controller's rules, advances the current state by `deltaTime` seconds times
    /// its speed and writes the pose to the bones, whether or not the animator is enabled.
    void Update(float deltaTime);

    /// Returns the name of the current state ("" without a controller or states).
    [[nodiscard]] std::string_view GetCurrentStateName() const;
    /// Returns the current state's time as a fraction of its clip's length, 0..1 (0 without a
    /// clip of any length).
    [[nodiscard]] float normalizedTime() const;

    /// Looks the bones up again on the next update (after the skeleton changed).
    void RebindBones() { bound_ = false; }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

  private:
    friend class AnimatorSystem;

    [[nodiscard]] const AnimatorState* currentState() const;
    [[nodiscard]] const AnimationClip* ClipOf(const AnimatorState& state) const;
    void Enter(int state, float normalizedTime);
    void ApplyRules();
    void Advance(float deltaTime);
    void Bind();
    void WritePose();
    [[nodiscard]] bool IsValidState(int state) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;  // one per controller parameter
    int state_ = -1;
    float time_ = 0;           // seconds into the current state's clip
    bool reachedEnd_ = false;  // the last advance ran a non-looping clip into its end

    // Bone binding, rebuilt on the first update after a copy, a new controller or RebindBones.
    bool bound_ = false;
    std::vector<Ref<Transform>> bones_;  // unique bones of all clips
    std::vector<int> trackBone_;         // per track of every clip, in order: index into bones_
    std::vector<size_t> clipTracks_;     // per clip: its first entry in trackBone_; one extra

    // Registration with the live list walked by AnimatorSystem.
    uint64_t createOrder_ = 0;
    bool joined_ = false;
};

}  // namespace skewer
