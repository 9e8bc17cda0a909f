#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace skewer {
namespace {

// Finds the pair of keys around `time` and the fraction between them; false when `time` lies
// at or outside the ends, with `index` set to the key to hold.
template <class Key>
bool Bracket(std::span<const Key> keys, float time, size_t& index, float& fraction) {
    if (time <= keys.front().time) {
        index = 0;
        return false;
    }
    if (time >= keys.back().time) {
        index = keys.size() - 1;
        return false;
    }
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Key& k) { return t < k.time; });
    index = static_cast<size_t>(after - keys.begin());  // first key later than `time`, >= 1
    const Key& a = keys[index - 1];
    fraction = (time - a.time) / (after->time - a.time);
    return true;
}

}  // namespace

float ClipTime(const AnimationClip& clip, float seconds) {
    if (!(clip.length > 0)) return 0;
    if (!clip.loop) return std::clamp(seconds, 0.0f, clip.length);
    float t = std::fmod(seconds, clip.length);
    if (t < 0) t += clip.length;
    return t < clip.length ? t : 0;  // fmod of a negative value can round up to the length
}

Quat SampleRotation(std::span<const RotationKey> keys, float time) {
    if (keys.empty()) return Quat(1, 0, 0, 0);
    size_t i = 0;
    float f = 0;
    if (!Bracket(keys, time, i, f)) return keys[i].rotation;
    return glm::normalize(SlerpUnclamped(keys[i - 1].rotation, keys[i].rotation, f));
}

Vec3 SamplePosition(std::span<const PositionKey> keys, float time) {
    if (keys.empty()) return Vec3(0);
    size_t i = 0;
    float f = 0;
    if (!Bracket(keys, time, i, f)) return keys[i].position;
    return glm::mix(keys[i - 1].position, keys[i].position, f);
}

}  // namespace skewer
