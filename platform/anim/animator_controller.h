#pragma once
// AnimatorController: the animation set of one kind of character, shared by every animator that
// plays it. It holds the clips (in their stored order), the states of layer 0 (each plays one
// clip at a speed), the default state, the float parameters with their defaults, and threshold
// switches that pick between two states by a parameter.
//
// Use:
//   auto npc = std::make_shared<AnimatorController>();
//   const int idleClip = npc->AddClip(std::move(idleClipData));
//   const int idle = npc->AddState("Idle", idleClip);        // the first state is the default
//   const int run = npc->AddState("Run", npc->AddClip(std::move(runClip)), 1.2f);
//   npc->AddThresholdSwitch(npc->AddFloat("Speed"), 0.5f, idle, run);
//   npcRoot.AddComponent<Animator>(npc);
//
// Rules an animator follows each update (see Animator::Update):
// - Threshold switch: while the current state is its `below` or its `atOrAbove` state, the
//   animator is in `atOrAbove` when the parameter is >= the threshold and in `below` otherwise;
//   a change starts the other state from its beginning. Other states are left alone; the first
//   switch that names the current state decides.
// - A state with a `next` state moves there, from its beginning, on the update after its
//   non-looping clip played to its end; without one it holds the last pose.
//
// States, switches and the default refer to clips, states and parameters by index. Treat a
// controller as read-only once an animator plays it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace skewer {

struct AnimatorState {
    std::string name{};
    int clip = -1;    ///< index into the clips; -1: the state moves no bone
    float speed = 1;  ///< clip seconds per animator second; negative plays backwards
    int next = -1;    ///< state entered once a non-looping clip has ended; -1: hold the end
};

struct FloatParameter {
    std::string name{};
    float defaultValue = 0;
};

/// Picks `atOrAbove` when parameter >= threshold, else `below` (indices of states).
struct ThresholdSwitch {
    int parameter = -1;
    float threshold = 0;
    int below = -1;
    int atOrAbove = -1;
};

struct AnimatorController {
    std::vector<AnimationClip> clips{};  ///< stored order
    std::vector<AnimatorState> states{};
    std::vector<FloatParameter> parameters{};
    std::vector<ThresholdSwitch> switches{};
    int defaultState = 0;

    /// Appends a clip; returns its index.
    int AddClip(AnimationClip clip);
    /// Appends a state playing clip `clip` at `speed`; returns its index.
    int AddState(std::string name, int clip, float speed = 1);
    /// Declares a float parameter; returns its index.
    int AddFloat(std::string name, float defaultValue = 0);
    /// Appends a threshold switch between two states.
    void AddThresholdSwitch(int parameter, float threshold, int below, int atOrAbove);

    /// Return the index of the first state / clip / parameter with exactly this name, or -1.
    [[nodiscard]] int FindState(std::string_view name) const;
    [[nodiscard]] int FindClip(std::string_view name) const;
    [[nodiscard]] int FindParameter(std::string_view name) const;
};

/// Describes the first broken index or unordered key list in `controller`; empty when sound.
[[nodiscard]] std::string FindControllerProblem(const AnimatorController& controller);

}  // namespace skewer
