/*
 * Builds the humanoid's clips from rotation keys written in code and joins them in one controller.
 * HumanoidController turns each clip into a state, links the states and keeps the result, so later
 * calls with the same hip height return the same object. The height matters only to the getting-up
 * clips, which move the hips as well as turn bones.
 */
#include "content/humanoid_clips.h"

#include <map>

namespace skewer::content {
namespace {

// Positive angles tip the upright trunk forwards, towards +z, but swing a hanging limb backwards.
// A thigh therefore goes forward with a negative angle, while a knee bends with a positive one.
Quat Rx(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}
Quat Rz(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1));
}

BoneTrack Track(const char* bone, std::vector<RotationKey> keys) {
    return BoneTrack{.bone = bone, .rotations = std::move(keys), .positions = {}};
}

AnimationClip Idle() {
    AnimationClip c{.name = kIdleState, .length = 2.0f, .loop = true, .tracks = {}};
    // First and last keys match, here and in Run, so that the loop has no jump. At 1 s the head's
    // -3 degrees cancel the spine's 3 and keep the face level.
    c.tracks.push_back(Track("Spine", {{0, Rx(0)}, {1, Rx(3)}, {2, Rx(0)}}));
    c.tracks.push_back(Track("Head", {{0, Rx(0)}, {1, Rx(-3)}, {2, Rx(0)}}));
    c.tracks.push_back(Track("UpperArm.L", {{0, Rz(8)}, {1, Rz(11)}, {2, Rz(8)}}));
    c.tracks.push_back(Track("UpperArm.R", {{0, Rz(-8)}, {1, Rz(-11)}, {2, Rz(-8)}}));
    return c;
}

AnimationClip Run() {
    // One stride: legs and arms swing in opposition, knees and elbows bend.
    constexpr float kLength = 0.6f;
    // Half and quarter stride, 0.3 and 0.15 s. The right leg repeats the left half a stride later,
    // so the knees peak at 0.15 and 0.45 s.
    constexpr float h = kLength / 2, q = kLength / 4;
    AnimationClip c{.name = kRunState, .length = kLength, .loop = true, .tracks = {}};
    c.tracks.push_back(Track("UpperLeg.L", {{0, Rx(-35)}, {h, Rx(35)}, {kLength, Rx(-35)}}));
    c.tracks.push_back(Track("UpperLeg.R", {{0, Rx(35)}, {h, Rx(-35)}, {kLength, Rx(35)}}));
    c.tracks.push_back(
        Track("LowerLeg.L", {{0, Rx(10)}, {q, Rx(60)}, {h, Rx(10)}, {kLength, Rx(10)}}));
    c.tracks.push_back(
        Track("LowerLeg.R", {{0, Rx(10)}, {h, Rx(10)}, {h + q, Rx(60)}, {kLength, Rx(10)}}));
    c.tracks.push_back(Track("UpperArm.L", {{0, Rx(30)}, {h, Rx(-30)}, {kLength, Rx(30)}}));
    c.tracks.push_back(Track("UpperArm.R", {{0, Rx(-30)}, {h, Rx(30)}, {kLength, Rx(-30)}}));
    // Two equal keys hold a bent elbow through the whole stride.
    c.tracks.push_back(Track("LowerArm.L", {{0, Rx(-50)}, {kLength, Rx(-50)}}));
    c.tracks.push_back(Track("LowerArm.R", {{0, Rx(-50)}, {kLength, Rx(-50)}}));
    c.tracks.push_back(Track("Spine", {{0, Rx(8)}, {kLength, Rx(8)}}));
    return c;
}

// From lying on the back (faceUp) or the front to standing, in one second: the hips rise from
// the ground while the body turns upright and the knees bend and straighten.
AnimationClip GetUp(bool faceUp, float hipHeight) {
    // Turning by -90 about x points the front (+z) upwards, and +90 points it at the ground.
    const float lying = faceUp ? -90.0f : 90.0f;
    AnimationClip c{.name = faceUp ? kGetUpFaceUpState : kGetUpFaceDownState,
                    .length = 1.0f,
                    .loop = false,
                    .tracks = {}};
    BoneTrack hips = Track("Hips", {{0, Rx(lying)}, {0.5f, Rx(lying * 0.4f)}, {1, Rx(0)}});
    // With hips at 0.95 m the heights are 0.2, 0.52 and 0.95 m. The last key equals the offset the
    // bone was built with, so the clip ends in the standing pose.
    hips.positions = {{0, {0, 0.2f, 0}}, {0.5f, {0, hipHeight * 0.55f, 0}}, {1, {0, hipHeight, 0}}};
    c.tracks.push_back(std::move(hips));
    c.tracks.push_back(Track("UpperLeg.L", {{0, Rx(0)}, {0.5f, Rx(-80)}, {1, Rx(0)}}));
    c.tracks.push_back(Track("UpperLeg.R", {{0, Rx(0)}, {0.5f, Rx(-80)}, {1, Rx(0)}}));
    c.tracks.push_back(Track("LowerLeg.L", {{0, Rx(0)}, {0.5f, Rx(100)}, {1, Rx(0)}}));
    c.tracks.push_back(Track("LowerLeg.R", {{0, Rx(0)}, {0.5f, Rx(100)}, {1, Rx(0)}}));
    c.tracks.push_back(Track("Spine", {{0, Rx(0)}, {0.5f, Rx(30)}, {1, Rx(0)}}));
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> HumanoidController(float hipHeight) {
    static std::map<float, std::shared_ptr<const AnimatorController>> made;
    // Keys are compared exactly, which works because equal character heights compute to the same
    // float.
    if (auto it = made.find(hipHeight); it != made.end()) return it->second;
    auto c = std::make_shared<AnimatorController>();
    const int idle = c->AddState(kIdleState, c->AddClip(Idle()));
    const int run = c->AddState(kRunState, c->AddClip(Run()));
    const int up = c->AddState(kGetUpFaceUpState, c->AddClip(GetUp(true, hipHeight)));
    const int down = c->AddState(kGetUpFaceDownState, c->AddClip(GetUp(false, hipHeight)));
    // Both getting-up states lead back to idle, from where the speed switch can start the run.
    c->states[static_cast<size_t>(up)].next = idle;
    c->states[static_cast<size_t>(down)].next = idle;
    const int speed = c->AddFloat(kSpeedParameter, 0);
    c->AddThresholdSwitch(speed, kRunThreshold, idle, run);
    c->defaultState = idle;
    // The map's own reference keeps the controller alive after its last character is gone.
    made[hipHeight] = c;
    return c;
}

}  // namespace skewer::content
