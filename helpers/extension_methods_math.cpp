/*
 * Stateless helpers for vectors, rect transforms and animation clips; each works from its
 * arguments alone, and empty arrays are handled before any division or element access.
 */
#include "helpers/extension_methods_math.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace skewer::ExtensionMethods {

// Scales by a power of ten, rounds, then scales back: 1.26 at one place becomes 12.6, then 13,
// then 1.3.
Vec3 Round(Vec3 vector3, int decimalPlaces) {
    float f = 1;
    for (int i = 0; i < decimalPlaces; ++i) f *= 10;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return {std::nearbyint(vector3.x * f) / f, std::nearbyint(vector3.y * f) / f,
            std::nearbyint(vector3.z * f) / f};
}

// Needs a1 and a2 to differ, since their difference is the divisor. Mapping 5 from 0..10 onto
// 20..40 gives 5 * 20 / 10 + 20 = 30.
float Map(float s, float a1, float a2, float b1, float b2) {
    return (s - a1) * (b2 - b1) / (a2 - a1) + b1;
}

Vec3 Average(const std::vector<Vec3>& arr) {
    if (arr.empty()) return Vec3(0);
    Vec3 sum(0);
    for (const Vec3& v : arr) sum += v;
    return sum / static_cast<float>(arr.size());
}

std::vector<Vec3> SimpleMovingAverage(const std::vector<Vec3>& data, int size) {
    if (size % 2 == 0) --size;
    if (size < 2 || size > static_cast<int>(data.size())) return data;
    std::vector<Vec3> out = data;
    const int h = size / 2;
    const int count = static_cast<int>(data.size());
    // Sums read `data`, not `out`, so smoothed values do not feed later windows. With size 4 the
    // window is 3 and h is 1, so of five elements those at 1 to 3 change.
    for (int i = h; i < count - h; ++i) {
        Vec3 sum(0);
        for (int j = i - h; j <= i + h; ++j) sum += data[static_cast<size_t>(j)];
        out[static_cast<size_t>(i)] = sum / static_cast<float>(size);
    }
    return out;
}

Vec3 Min(const std::vector<Vec3>& arr) {
    if (arr.empty()) {
        Log::Error("Vector is empty");
        return Vec3(0);
    }
    Vec3 m = arr[0];
    for (const Vec3& v : arr) m = glm::min(m, v);
    return m;
}

bool RectOverlaps(const RectTransform& rectTrans1, const RectTransform& rectTrans2) {
    const Vec3 p1 = rectTrans1.transform().localPosition();
    const Vec3 p2 = rectTrans2.transform().localPosition();
    const Rect r1 = rectTrans1.rect(), r2 = rectTrans2.rect();
    return p2.x + r2.width > p1.x && p2.x < p1.x + r1.width && p2.y + r2.height > p1.y &&
           p2.y < p1.y + r1.height;
}

float GetClipTime(std::string_view clipName, const Animator& animator) {
    for (const AnimationClip& clip : animator.clips())
        if (clip.name == clipName) return clip.length;
    return 0;
}

}  // namespace skewer::ExtensionMethods
