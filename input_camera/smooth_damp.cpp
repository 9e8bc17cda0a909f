/*
 * Advances position and velocity together by one spring step, then stops at the target if the step
 * crossed it.
 */
#include "input_camera/smooth_damp.h"

#include <algorithm>

namespace skewer {

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0) return current;
    // The floor keeps the division below finite for a zero or negative time.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Polynomial fit of exp(-x), accurate for the step sizes of a frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;
    // A positive dot product means the result lies beyond the target as seen from the starting
    // point.
    if (glm::dot(target - current, output - target) > 0) {
        output = target;
        velocity = Vec3(0);
    }
    return output;
}

}  // namespace skewer
