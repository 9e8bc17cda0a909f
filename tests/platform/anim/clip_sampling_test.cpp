// Clip time, key sampling, bone lookup and controller checks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/bone_lookup.h"
#include "tests/platform/anim/anim_rig.h"

namespace skewer {
namespace {

using anim_test::AboutX;
using anim_test::AboutY;
using anim_test::SamePoint;
using anim_test::SameRotation;

// Checks the plain functions beneath the animator, using literal keys and small hierarchies and no
// frames. ClipTime first maps elapsed seconds into the clip: a holding clip clamps to 0..length,
// while a looping one wraps, so that with length 2 both 5.5 and -0.5 become 1.5 and the end itself
// becomes 0. SampleRotation and SamplePosition then blend the two keys around such a time.
// FindBone resolves the names that tracks use, and FindControllerProblem describes a bad index or
// key order in words, or returns an empty string.
TEST(ClipTimeTest, ClampsHoldingClipsAndWrapsLoopingOnes) {
    struct Case {
        bool loop;
        float seconds;
        float expected;
    };
    const std::vector<Case> cases = {
        {false, -1.0f, 0.0f}, {false, 1.5f, 1.5f}, {false, 2.0f, 2.0f}, {false, 7.0f, 2.0f},
        {true, 0.5f, 0.5f},   {true, 2.0f, 0.0f},  {true, 5.5f, 1.5f},  {true, -0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " at " << c.seconds << " s");
        const AnimationClip clip{.name = "c", .length = 2, .loop = c.loop};
        EXPECT_NEAR(ClipTime(clip, c.seconds), c.expected, 1e-6f);
    }
    // A looping clip of length 0 has no period to wrap by, so the result must be 0 instead of a
    // division by zero.
    EXPECT_EQ(ClipTime(AnimationClip{.length = 0, .loop = true}, 3.0f), 0.0f);
}

TEST(SampleTest, InterpolatesBetweenKeysAndHoldsTheEnds) {
    // The first key is at 1 s, so time 0 falls before all keys, and the gaps differ, so the blend
    // must divide by the gap's own length: 1.25 is a quarter of 1..2, giving 22.5 degrees. From 90
    // to -80 is 170 degrees, still under half a turn, so the midpoint at 3 s is 5.
    const std::vector<RotationKey> rot = {{1, AboutY(0)}, {2, AboutY(90)}, {4, AboutY(-80)}};
    const std::vector<PositionKey> pos = {{1, {0, 0, 0}}, {2, {2, 0, 0}}, {4, {2, 4, 0}}};
    struct Case {
        float time;
        Quat rotation;
        Vec3 position;
    };
    const std::vector<Case> cases = {
        {0.0f, AboutY(0), {0, 0, 0}},  // before the first key
        {1.0f, AboutY(0), {0, 0, 0}},  // on a key
        {1.25f, AboutY(22.5f), {0.5f, 0, 0}}, {2.0f, AboutY(90), {2, 0, 0}},
        {3.0f, AboutY(5), {2, 2, 0}},    // halfway from 90 back to -80
        {9.0f, AboutY(-80), {2, 4, 0}},  // after the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.time << " s");
        EXPECT_TRUE(SameRotation(SampleRotation(rot, c.time), c.rotation));
        EXPECT_TRUE(SamePoint(SamplePosition(pos, c.time), c.position));
    }
}

TEST(SampleTest, TakesTheShorterArcAndHandlesEmptyAndStepKeys) {
    // The same rotation with the opposite sign must not make a full turn on the way.
    const std::vector<RotationKey> flipped = {{0, AboutX(0)}, {1, -AboutX(40)}};
    // A quaternion and its negative are the same rotation. Unless one sign is flipped before
    // blending, the path would be the 320 degree way round instead of the 40 degree one.
    EXPECT_TRUE(SameRotation(SampleRotation(flipped, 0.5f), AboutX(20)));
    EXPECT_TRUE(SameRotation(SampleRotation({}, 1.0f), Quat(1, 0, 0, 0)));
    EXPECT_EQ(SamplePosition({}, 1.0f), Vec3(0));
    // Two keys at one time make a step: before it the first holds, at and after it the second.
    const std::vector<PositionKey> step = {
        {0, {0, 0, 0}}, {1, {1, 0, 0}}, {1, {5, 0, 0}}, {2, {5, 0, 0}}};
    EXPECT_TRUE(SamePoint(SamplePosition(step, 0.5f), {0.5f, 0, 0}));
    EXPECT_TRUE(SamePoint(SamplePosition(step, 1.0f), {5, 0, 0}));
}

TEST(BoneLookupTest, FindsByNameDepthFirstByPathAndTheRootByEmptyName) {
    Engine engine;
    SceneObject& root = CreateObject("Npc");
    SceneObject& hips = CreateObject("Hips", &root);
    SceneObject& legL = CreateObject("Leg", &hips);
    SceneObject& spine = CreateObject("Spine", &hips);
    SceneObject& legInSpine = CreateObject("Leg", &spine);
    spine.SetActive(false);        // bones may be inactive
    // A breadth-first search would meet this one before the spine under the hips.
    CreateObject("Spine", &root);  // a later, shallower namesake

    EXPECT_EQ(FindBone(root, ""), &root);
    EXPECT_EQ(FindBone(root, "Spine"), &spine) << "depth-first pre-order, first match";
    EXPECT_EQ(FindBone(root, "Leg"), &legL);
    EXPECT_EQ(FindBone(root, "Hips/Spine/Leg"), &legInSpine);
    EXPECT_EQ(FindBone(root, "Hips/Leg"), &legL);
    EXPECT_EQ(FindBone(root, "Npc"), nullptr) << "the root is named by the empty name only";
    // The root does have a child named Spine, but it has no Leg. The deeper Spine that has one is
    // not tried for a path.
    EXPECT_EQ(FindBone(root, "Spine/Leg"), nullptr) << "a path starts at the root's children";
    EXPECT_EQ(FindBone(root, "Hips/Tail"), nullptr);
    EXPECT_EQ(FindBone(hips, "Spine"), &spine);
}

TEST(ControllerTest, FindsByExactNameAndReportsBrokenIndices) {
    AnimatorController c;
    const int clip = c.AddClip({.name = "Run", .length = 1});
    const int run = c.AddState("Run", clip);
    const int speed = c.AddFloat("Speed", 2);
    EXPECT_EQ(c.FindState("Run"), run);
    EXPECT_EQ(c.FindState("run"), -1);
    EXPECT_EQ(c.FindClip("Run"), clip);
    EXPECT_EQ(c.FindParameter("Speed"), speed);
    EXPECT_EQ(FindControllerProblem(c), "");

    // The lambdas capture nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        void (*breakIt)(AnimatorController&);
        const char* problem;
    };
    const std::vector<Case> cases = {
        {[](AnimatorController& x) { x.defaultState = 3; }, "default state 3 does not exist"},
        {[](AnimatorController& x) { x.states[0].clip = 5; },
         "state 'Run' plays clip 5, which does not exist"},
        {[](AnimatorController& x) { x.states[0].next = 1; },
         "state 'Run' moves on to state 1, which does not exist"},
        {[](AnimatorController& x) { x.AddThresholdSwitch(0, 1, 0, 4); },
         "threshold switch 0 names a parameter or state that does not exist"},
        {[](AnimatorController& x) {
             // Only the times matter here: 1 followed by 0 breaks the ascending order.
             x.clips[0].tracks.push_back({.bone = "Hips", .rotations = {{1, {}}, {0, {}}}});
         },
         "clip 'Run' has keys of bone 'Hips' out of time order"},
    };
    for (const Case& k : cases) {
        // A new copy for each case keeps one breakage from hiding the next, since a single problem
        // is returned.
        AnimatorController broken = c;
        k.breakIt(broken);
        EXPECT_EQ(FindControllerProblem(broken), k.problem);
    }
}

}  // namespace
}  // namespace skewer
