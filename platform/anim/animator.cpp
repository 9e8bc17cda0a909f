/*
 * Plays one controller state at a time and writes its clip's sampled keys to the bones' local
 * transforms. Each Update applies the state rules, moves the clip time on and then writes the
 * pose; bones are looked up once, on the first Update with a valid state after a controller is
 * set. Parameter values, state and clip time belong to each animator, while the controller is
 * shared and const, so animators using the same one play independently.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/anim/animator_system.h"
#include "platform/anim/bone_lookup.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace skewer {
namespace {

// Gives each animator its place in the evaluation order when it is created.
uint64_t nextCreateOrder = 1;

// Seconds; sums of float frame times fall short of the exact time by this much (fifty frames of
// 0.02 s add up to 0.9999996 s), so a clip that ends on a frame is seen to end on it.
constexpr float kEndTolerance = 1e-5f;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// Copies the controller and the playback position only. Bone bindings, the joined flag and the
// creation order belong to the original's own object and are left out.
Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other),
      controller_(other.controller_),
      values_(other.values_),
      state_(other.state_),
      time_(other.time_),
      reachedEnd_(other.reachedEnd_) {}

Animator::~Animator() {
    // OnDisabled clears joined_, so an animator that was disabled before its destruction does not
    // leave twice.
    if (joined_) AnimatorSystem::Leave(*this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    bound_ = false;
    values_.clear();
    state_ = -1;
    time_ = 0;
    reachedEnd_ = false;
    if (!controller_) return;
    // A problem is only logged and the controller stays in use, which is why later code checks
    // state, clip and parameter indices before using them.
    if (std::string problem = FindControllerProblem(*controller_); !problem.empty())
        Log::Error("Animator: broken controller: " + problem);
    // Keeps values_ parallel to the controller's parameters, so an index from FindParameter fits
    // both.
    for (const FloatParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
    // With an invalid default, state_ stays -1 and Update does nothing until Play enters a state.
    if (IsValidState(controller_->defaultState)) state_ = controller_->defaultState;
}

std::span<const AnimationClip> Animator::clips() const {
    if (!controller_) return {};
    return controller_->clips;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0) {
        Log::Error(fmt::format("Animator on '{}': no parameter '{}'", object().name(), name));
        return;
    }
    values_[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0) {
        Log::Error(fmt::format("Animator on '{}': no parameter '{}'", object().name(), name));
        return 0;
    }
    return values_[static_cast<size_t>(i)];
}

void Animator::Play(std::string_view stateName, int layer, std::optional<float> normalizedTime) {
    if (layer != 0 && layer != -1) {
        Log::Error(
            fmt::format("Animator on '{}': no layer {} (only layer 0)", object().name(), layer));
        return;
    }
    const int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) {
        Log::Error(fmt::format("Animator on '{}': no state '{}'", object().name(), stateName));
        return;
    }
    // A given time always enters the state, even the current one, so 0 restarts it. Without a
    // time, asking for the current state lets it play on.
    if (normalizedTime)
        Enter(s, *normalizedTime);
    else if (s != state_)
        Enter(s, 0);
}

void Animator::Update(float deltaTime) {
    if (!currentState()) return;
    if (!bound_) Bind();
    // Runs before Advance, so an end reached in one update is acted on in the next, and the clip's
    // last pose is written once before the following state takes over.
    ApplyRules();
    Advance(deltaTime);
    WritePose();
}

std::string_view Animator::GetCurrentStateName() const {
    const AnimatorState* s = currentState();
    return s ? std::string_view(s->name) : std::string_view();
}

float Animator::normalizedTime() const {
    const AnimatorState* s = currentState();
    const AnimationClip* clip = s ? ClipOf(*s) : nullptr;
    return clip && clip->length > 0 ? time_ / clip->length : 0;
}

void Animator::OnCreated() {
    createOrder_ = nextCreateOrder++;
}

void Animator::OnEnabled() {
    if (joined_) return;
    joined_ = true;
    AnimatorSystem::Join(*this);
}

void Animator::OnDisabled() {
    if (!joined_) return;
    joined_ = false;
    AnimatorSystem::Leave(*this);
}

// --- Details -------------------------------------------------------------------------------

bool Animator::IsValidState(int state) const {
    return controller_ && state >= 0 && static_cast<size_t>(state) < controller_->states.size();
}

const AnimatorState* Animator::currentState() const {
    return IsValidState(state_) ? &controller_->states[static_cast<size_t>(state_)] : nullptr;
}

const AnimationClip* Animator::ClipOf(const AnimatorState& state) const {
    if (state.clip < 0 || static_cast<size_t>(state.clip) >= controller_->clips.size())
        return nullptr;
    return &controller_->clips[static_cast<size_t>(state.clip)];
}

void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    reachedEnd_ = false;
    const AnimationClip* clip = ClipOf(controller_->states[static_cast<size_t>(state)]);
    // Half of a 2 s clip starts at 1 s. A value of 1.25 gives 2.5 s, which wraps to 0.5 s in a
    // looping clip and is held at 2 s otherwise.
    time_ = clip ? ClipTime(*clip, normalizedTime * clip->length) : 0;
}

void Animator::ApplyRules() {
    const AnimatorState& s = *currentState();
    // Enter clears reachedEnd_, so one end causes one change. A state that names itself as next
    // starts again from 0.
    if (reachedEnd_ && IsValidState(s.next)) Enter(s.next, 0);
    // Looks at state_ after the change above, so a follow-on state can be switched again in the
    // same update. The first switch that names the current state decides, and later ones are not
    // looked at.
    for (const ThresholdSwitch& w : controller_->switches) {
        if (w.below != state_ && w.atOrAbove != state_) continue;
        if (w.parameter < 0 || static_cast<size_t>(w.parameter) >= values_.size()) return;
        const int want =
            values_[static_cast<size_t>(w.parameter)] >= w.threshold ? w.atOrAbove : w.below;
        // Entering only on a real change keeps the clip time running while the parameter stays on
        // one side of the threshold.
        if (want != state_ && IsValidState(want)) Enter(want, 0);
        return;
    }
}

void Animator::Advance(float deltaTime) {
    const AnimationClip* clip = ClipOf(*currentState());
    // A state without a playable clip never reaches an end, so its next state is not entered; only
    // a switch or Play leaves it.
    if (!clip || !(clip->length > 0)) {
        time_ = 0;
        return;
    }
    const float step = deltaTime * currentState()->speed;
    if (clip->loop) {
        time_ = ClipTime(*clip, time_ + step);
        return;
    }
    float t = time_ + step;
    // In a 1 s clip, a sum of 0.9999996 passes the limit of 0.99999 and is set to exactly 1. With
    // negative speed the end is at 0 instead, and a step of 0 marks neither.
    if (step > 0 && t >= clip->length - kEndTolerance) {
        reachedEnd_ = true;
        t = clip->length;
    } else if (step < 0 && t <= kEndTolerance) {
        reachedEnd_ = true;
        t = 0;
    }
    time_ = std::clamp(t, 0.0f, clip->length);
}

// Flattens all clips' tracks into trackBone_, which holds an index into bones_ for each track,
// while clipTracks_ holds where each clip's tracks begin. Clips with 2 and 3 tracks give 0, 2, 5,
// so track 1 of the second clip is trackBone_[3]. Children added or renamed later are not noticed
// until SetController clears bound_.
void Animator::Bind() {
    bound_ = true;
    bones_.clear();
    trackBone_.clear();
    clipTracks_.clear();
    std::vector<std::string_view> names;  // parallel to bones_
    for (const AnimationClip& clip : controller_->clips) {
        clipTracks_.push_back(trackBone_.size());
        for (const BoneTrack& track : clip.tracks) {
            // Tracks with the same bone name share one entry, so a missing bone is looked up and
            // logged once, not once per clip.
            const auto known = std::find(names.begin(), names.end(), track.bone);
            if (known != names.end()) {
                trackBone_.push_back(static_cast<int>(known - names.begin()));
                continue;
            }
            SceneObject* bone = FindBone(object(), track.bone);
            if (!bone)
                Log::Error(fmt::format("Animator on '{}': no bone '{}' (clip '{}')",
                                       object().name(), track.bone, clip.name));
            // A missing bone still takes a slot, with an empty reference, to keep names and bones_
            // in step.
            names.push_back(track.bone);
            bones_.push_back(bone ? Ref<Transform>(bone->transform()) : Ref<Transform>());
            trackBone_.push_back(static_cast<int>(bones_.size() - 1));
        }
    }
    // Closing entry, so the last clip's track count can also be taken as a difference of
    // neighbours.
    clipTracks_.push_back(trackBone_.size());
}

void Animator::WritePose() {
    const AnimatorState& s = *currentState();
    const AnimationClip* clip = ClipOf(s);
    if (!clip) return;
    const size_t c = static_cast<size_t>(s.clip);
    // The binding belongs to the clips as they were when bound; skip a clip that changed since.
    if (c + 1 >= clipTracks_.size() || clipTracks_[c + 1] - clipTracks_[c] != clip->tracks.size())
        return;
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        Transform* bone = bones_[static_cast<size_t>(trackBone_[clipTracks_[c] + i])].get();
        // Covers bones not found at binding and those destroyed since; the other tracks still
        // play.
        if (!bone) continue;
        const BoneTrack& track = clip->tracks[i];
        // Sampling an empty list would return the identity rotation, or the origin for positions,
        // and overwrite a pose the clip does not animate.
        if (!track.rotations.empty())
            bone->SetLocalRotation(SampleRotation(track.rotations, time_));
        if (!track.positions.empty())
            bone->SetLocalPosition(SamplePosition(track.positions, time_));
    }
}

}  // namespace skewer
