/*
 * Builds a controller by appending to its lists and checks the indices that tie them together.
 * AddClip, AddState and AddFloat return the new item's index, which later calls pass on to link
 * states to clips and switches to states. Nothing is checked while adding; FindControllerProblem
 * walks the finished lists and stops at the first problem.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

namespace skewer {
namespace {

template <class Item>
int FindByName(const std::vector<Item>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

// Negative indices are turned away before the cast to an unsigned type, so -1 is out of range, as
// is any index when count is 0.
bool InRange(int index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

template <class Key>
bool Ordered(const std::vector<Key>& keys) {
    return std::is_sorted(keys.begin(), keys.end(),
                          [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

int AnimatorController::AddClip(AnimationClip clip) {
    clips.push_back(std::move(clip));
    // The size is read after the push, so the first clip gets 0; appending leaves earlier indices
    // valid.
    return static_cast<int>(clips.size() - 1);
}

int AnimatorController::AddState(std::string name, int clip, float speed) {
    states.push_back({.name = std::move(name), .clip = clip, .speed = speed});
    return static_cast<int>(states.size() - 1);
}

int AnimatorController::AddFloat(std::string name, float defaultValue) {
    parameters.push_back({std::move(name), defaultValue});
    return static_cast<int>(parameters.size() - 1);
}

void AnimatorController::AddThresholdSwitch(int parameter, float threshold, int below,
                                            int atOrAbove) {
    switches.push_back({parameter, threshold, below, atOrAbove});
}

int AnimatorController::FindState(std::string_view name) const {
    return FindByName(states, name);
}
int AnimatorController::FindClip(std::string_view name) const {
    return FindByName(clips, name);
}
int AnimatorController::FindParameter(std::string_view name) const {
    return FindByName(parameters, name);
}

std::string FindControllerProblem(const AnimatorController& c) {
    const size_t stateCount = c.states.size();
    // defaultState starts at 0, so a controller without states has to skip this test or it would
    // be reported.
    if (stateCount > 0 && !InRange(c.defaultState, stateCount))
        return fmt::format("default state {} does not exist", c.defaultState);
    for (const AnimatorState& s : c.states) {
        if (s.clip != -1 && !InRange(s.clip, c.clips.size()))
            return fmt::format("state '{}' plays clip {}, which does not exist", s.name, s.clip);
        if (s.next != -1 && !InRange(s.next, stateCount))
            return fmt::format("state '{}' moves on to state {}, which does not exist", s.name,
                               s.next);
    }
    for (size_t i = 0; i < c.switches.size(); ++i) {
        const ThresholdSwitch& w = c.switches[i];
        // Unlike in a state's clip and next, -1 has no meaning here, so a switch left at its
        // defaults is reported.
        if (!InRange(w.parameter, c.parameters.size()) || !InRange(w.below, stateCount) ||
            !InRange(w.atOrAbove, stateCount))
            return fmt::format("threshold switch {} names a parameter or state that does not exist",
                               i);
    }
    for (const AnimationClip& clip : c.clips)
        for (const BoneTrack& t : clip.tracks)
            if (!Ordered(t.rotations) || !Ordered(t.positions))
                return fmt::format("clip '{}' has keys of bone '{}' out of time order", clip.name,
                                   t.bone);
    return {};
}

}  // namespace skewer
