#pragma once
// A small character and the controller the animator tests play on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"

namespace skewer::anim_test {

inline Quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), kRight);
}
inline Quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), kUp);
}
inline Quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), kForward);
}

/// States, in order:
/// - Idle (default; clip 1 s, loops): Spine held at 10 degrees about x.
/// - Run (clip 2 s, loops): Spine 0 -> 90 degrees about y at 1 s -> 0 at 2 s; Hips moves from
///   (0, 1, 0) to (0, 1, 4).
/// - GetUp (clip 4 s, holds, speed 2): Spine 0 -> 90 degrees about x; then moves on to Idle.
/// "Speed" (default 0) picks Run at 0.5 and above, Idle below, while in one of them.
inline std::shared_ptr<const AnimatorController> MakeController() {
    auto c = std::make_shared<AnimatorController>();
    const int idleClip =
        c->AddClip({.name = "Idle",
                    .length = 1,
                    .loop = true,
                    .tracks = {{.bone = "Spine", .rotations = {{0, AboutX(10)}}}}});
    const int runClip =
        c->AddClip({.name = "Run",
                    .length = 2,
                    .loop = true,
                    .tracks = {{.bone = "Spine",
                                .rotations = {{0, AboutY(0)}, {1, AboutY(90)}, {2, AboutY(0)}}},
                               {.bone = "Hips", .positions = {{0, {0, 1, 0}}, {2, {0, 1, 4}}}}}});
    const int getUpClip = c->AddClip(
        {.name = "GetUp",
         .length = 4,
         .tracks = {{.bone = "Hips/Spine", .rotations = {{0, AboutX(0)}, {4, AboutX(90)}}}}});
    const int idle = c->AddState("Idle", idleClip);
    const int run = c->AddState("Run", runClip);
    const int getUp = c->AddState("GetUp", getUpClip, 2);
    c->states[static_cast<size_t>(getUp)].next = idle;
    c->AddThresholdSwitch(c->AddFloat("Speed"), 0.5f, idle, run);
    return c;
}

/// A root object with Hips below it and Spine below Hips.
struct Character {
    SceneObject* root;
    Transform* hips;
    Transform* spine;
};

/// Builds a character under `parent` (a root when null); every bone starts at identity.
inline Character MakeCharacter(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& root = CreateObject(name, parent);
    SceneObject& hips = CreateObject("Hips", &root);
    SceneObject& spine = CreateObject("Spine", &hips);
    return {&root, &hips.transform(), &spine.transform()};
}

/// Succeeds when two rotations are the same (either sign) to within 1e-5 per component.
inline testing::AssertionResult SameRotation(Quat actual, Quat expected) {
    const float d = std::min(glm::length(Vec4(actual.x - expected.x, actual.y - expected.y,
                                              actual.z - expected.z, actual.w - expected.w)),
                             glm::length(Vec4(actual.x + expected.x, actual.y + expected.y,
                                              actual.z + expected.z, actual.w + expected.w)));
    if (d < 1e-5f) return testing::AssertionSuccess();
    const Vec3 a = glm::degrees(glm::eulerAngles(actual));
    const Vec3 e = glm::degrees(glm::eulerAngles(expected));
    return testing::AssertionFailure()
           << "rotation (euler " << a.x << ", " << a.y << ", " << a.z << ") differs from expected ("
           << e.x << ", " << e.y << ", " << e.z << ")";
}

/// Succeeds when two points are within 1e-5 of each other.
inline testing::AssertionResult SamePoint(Vec3 actual, Vec3 expected) {
    if (glm::length(actual - expected) < 1e-5f) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") differs from expected ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace skewer::anim_test
