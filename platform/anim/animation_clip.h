#pragma once
// AnimationClip: a keyframed motion of a character's bones. Each track names one bone below the
// animator's object and holds keys of its local rotation and, optionally, of its local position
// (the root bone's motion). Sampling slerps rotations and lerps positions between neighbouring
// keys and holds the first / last key outside them; the clip time itself is clamped to the
// clip's length, or wrapped when the clip loops.
//
// Use:
//   AnimationClip wave{.name = "Wave", .length = 1.0f, .loop = true};
//   wave.tracks.push_back({.bone = "Arm",
//                          .rotations = {{0.0f, Quat(1, 0, 0, 0)},
//                                        {0.5f, EulerDegrees({0, 0, 60})},
//                                        {1.0f, Quat(1, 0, 0, 0)}}});
//   Quat arm = SampleRotation(wave.tracks[0].rotations, ClipTime(wave, 1.25f));  // at 0.25 s
//
// Keys must be in increasing time order (equal times make a step). A looping clip plays
// seamlessly when its last key equals its first.

#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace skewer {

struct RotationKey {
    float time = 0;             ///< seconds from the clip's start
    Quat rotation{1, 0, 0, 0};  ///< local rotation of the bone
};

struct PositionKey {
    float time = 0;    ///< seconds from the clip's start
    Vec3 position{0};  ///< local position of the bone, metres
};

/// The keys of one bone. An empty list leaves that part of the bone's pose alone.
struct BoneTrack {
    /// Which bone: "" is the animator's own object; "Hips/Spine" is a path of child names from
    /// it; a plain name is the first object of that name below it, depth-first.
    std::string bone{};
    std::vector<RotationKey> rotations{};
    std::vector<PositionKey> positions{};
};

struct AnimationClip {
    std::string name{};
    float length = 0;  ///< seconds
    bool loop = false;
    std::vector<BoneTrack> tracks{};
};

/// Maps `seconds` of play to a time inside the clip: wrapped into 0..length when the clip loops,
/// clamped to 0..length otherwise; 0 for a clip of no length.
[[nodiscard]] float ClipTime(const AnimationClip& clip, float seconds);

/// Returns the rotation at `time` seconds: slerped between the keys around it, the first or last
/// key outside them, identity without keys.
[[nodiscard]] Quat SampleRotation(std::span<const RotationKey> keys, float time);

/// Returns the position at `time` seconds: lerped between the keys around it, the first or last
/// key outside them, the origin without keys.
[[nodiscard]] Vec3 SamplePosition(std::span<const PositionKey> keys, float time);

}  // namespace skewer
