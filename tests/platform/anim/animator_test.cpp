// The animator played by hand: scrubbing, advancing, parameters, state rules and reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "tests/platform/anim/anim_rig.h"

namespace skewer {
namespace {

using anim_test::AboutX;
using anim_test::AboutY;
using anim_test::AboutZ;
using anim_test::SamePoint;
using anim_test::SameRotation;

class AnimatorTest : public testing::Test {
  protected:
    Engine engine{{.fixedFrameTime = 0.02f}};
    anim_test::Character npc = anim_test::MakeCharacter("Npc");
    Animator& anim = npc.root->AddComponent<Animator>(anim_test::MakeController());
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle");
    EXPECT_EQ(anim.GetFloat("Speed"), 0.0f);
    anim.Update(0);
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(10)));
}

TEST_F(AnimatorTest, PlayAtANormalizedTimeWritesExactlyThatPoseOnUpdateZero) {
    struct Case {
        const char* state;
        float normalized;
        Quat spine;
        float expectedNormalized;
    };
    anim.SetFloat("Speed", 1);  // so that the threshold switch keeps Run
    const std::vector<Case> cases = {
        {"GetUp", 0.25f, AboutX(22.5f), 0.25f},
        {"GetUp", 0.0f, AboutX(0), 0.0f},
        {"GetUp", 1.0f, AboutX(90), 1.0f},
        {"GetUp", 1.5f, AboutX(90), 1.0f},  // a holding clip clamps
        {"Run", 0.4f, AboutY(72), 0.4f},    // 0.8 s of 2 s
        {"Run", 1.4f, AboutY(72), 0.4f},    // a looping clip wraps
        {"Run", 0.75f, AboutY(45), 0.75f},  // 1.5 s: on the way back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " at " << c.normalized);
        anim.Play(c.state, 0, c.normalized);
        EXPECT_EQ(anim.GetCurrentStateName(), c.state);
        anim.Update(0);
        EXPECT_TRUE(SameRotation(npc.spine->localRotation(), c.spine));
        EXPECT_NEAR(anim.normalizedTime(), c.expectedNormalized, 1e-6f);
    }
    anim.Play("Run", 0, 0.4f);
    anim.Update(0);
    EXPECT_TRUE(SamePoint(npc.hips->localPosition(), {0, 1, 1.6f})) << "root position track";
}

TEST_F(AnimatorTest, UpdateAdvancesByDeltaTimeTimesTheStateSpeed) {
    anim.Play("GetUp", 0, 0);  // speed 2, clip of 4 s
    anim.Update(0.5f);
    EXPECT_NEAR(anim.normalizedTime(), 0.25f, 1e-6f);
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(22.5f)));
    anim.SetFloat("Speed", 1);
    anim.Play("Run");  // speed 1, clip of 2 s, loops
    anim.Update(1.5f);
    anim.Update(1.0f);
    EXPECT_NEAR(anim.normalizedTime(), 0.25f, 1e-6f) << "2.5 s wrap to 0.5 s";
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutY(45)));
}

TEST_F(AnimatorTest, PlayWithoutATimeKeepsTheCurrentStateAndRestartsAnother) {
    anim.SetFloat("Speed", 1);
    anim.Play("GetUp", 0, 0.5f);
    anim.Play("GetUp");
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-6f);
    anim.Play("Run", -1);  // -1 also names layer 0
    EXPECT_EQ(anim.GetCurrentStateName(), "Run");
    EXPECT_EQ(anim.normalizedTime(), 0.0f);
    anim.Update(0.5f);
    anim.Play("Run");
    EXPECT_NEAR(anim.normalizedTime(), 0.25f, 1e-6f);
}

TEST_F(AnimatorTest, UpdateWritesThePoseWhileDisabled) {
    anim.SetEnabled(false);
    npc.spine->SetLocalRotation(AboutZ(33));
    anim.Play("GetUp", 0, 0.5f);
    anim.Update(0);
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(45)));
}

TEST_F(AnimatorTest, ThresholdSwitchPicksIdleOrRunBySpeed) {
    struct Step {
        float speed;
        const char* state;
    };
    const std::vector<Step> steps = {
        {0.0f, "Idle"}, {0.49f, "Idle"}, {0.5f, "Run"}, {1.0f, "Run"}, {0.2f, "Idle"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "Speed " << s.speed);
        anim.SetFloat("Speed", s.speed);
        EXPECT_EQ(anim.GetFloat("Speed"), s.speed);
        anim.Update(0.1f);
        EXPECT_EQ(anim.GetCurrentStateName(), s.state);
    }
    // Entering Run starts it from its beginning; staying in it keeps running.
    anim.SetFloat("Speed", 1);
    anim.Update(0.5f);
    EXPECT_NEAR(anim.normalizedTime(), 0.25f, 1e-6f);
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutY(45)));
    anim.Update(0.5f);
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-6f);
    // A state the switch does not name is left alone.
    anim.Play("GetUp");
    anim.Update(0.1f);
    EXPECT_EQ(anim.GetCurrentStateName(), "GetUp");
}

TEST_F(AnimatorTest, EndedStateMovesOnOnlyOnTheUpdateAfterItsEnd) {
    anim.Play("GetUp");
    anim.Update(2.5f);  // past the end at speed 2
    EXPECT_EQ(anim.GetCurrentStateName(), "GetUp");
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(90))) << "the end pose is shown";
    anim.Update(0.1f);
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle");
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(10)));

    // Scrubbing at the very end every frame keeps showing the end pose.
    for (int frame = 0; frame < 3; ++frame) {
        anim.Play("GetUp", 0, 1.0f);
        anim.Update(0.02f);
        EXPECT_EQ(anim.GetCurrentStateName(), "GetUp");
        EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(90)));
    }
}

TEST_F(AnimatorTest, ClipListKeepsStoredOrderAndLengths) {
    const auto clips = anim.clips();
    ASSERT_EQ(clips.size(), 3u);
    const std::vector<std::pair<std::string, float>> expected = {
        {"Idle", 1.0f}, {"Run", 2.0f}, {"GetUp", 4.0f}};
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(clips[i].name, expected[i].first);
        EXPECT_EQ(clips[i].length, expected[i].second);
    }
    Animator& bare = CreateObject("bare").AddComponent<Animator>();
    EXPECT_TRUE(bare.clips().empty());
    EXPECT_EQ(bare.GetCurrentStateName(), "");
    bare.Update(0.1f);  // nothing to play, nothing to break
}

TEST_F(AnimatorTest, UnknownNamesAreReportedAndChangeNothing) {
    anim.Play("GetUp", 0, 0.5f);
    LogCapture log;
    anim.Play("getup");
    anim.Play("Run", 1);
    anim.SetFloat("speed", 3);
    EXPECT_EQ(anim.GetFloat("Missing"), 0.0f);
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "Animator on 'Npc': no state 'getup'",
                                "Animator on 'Npc': no layer 1 (only layer 0)",
                                "Animator on 'Npc': no parameter 'speed'",
                                "Animator on 'Npc': no parameter 'Missing'",
                            }));
    EXPECT_EQ(anim.GetCurrentStateName(), "GetUp");
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-6f);
    EXPECT_EQ(anim.GetFloat("Speed"), 0.0f);
}

TEST(AnimatorBindingTest, MissingBoneIsReportedOnceAndTheOthersStillMove) {
    Engine engine;
    SceneObject& root = CreateObject("Stub");
    Transform& hips = CreateObject("Hips", &root).transform();  // no Spine below
    Animator& anim = root.AddComponent<Animator>(anim_test::MakeController());
    anim.SetFloat("Speed", 1);
    LogCapture log;
    anim.Play("Run", 0, 0.25f);
    anim.Update(0);
    EXPECT_TRUE(SamePoint(hips.localPosition(), {0, 1, 1}));
    anim.Update(0.5f);
    EXPECT_TRUE(SamePoint(hips.localPosition(), {0, 1, 2}));
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "Animator on 'Stub': no bone 'Spine' (clip 'Idle')",
                                "Animator on 'Stub': no bone 'Hips/Spine' (clip 'GetUp')",
                            }));
}

TEST(AnimatorBindingTest, BonesAreFoundOnceUntilRebound) {
    Engine engine;
    SceneObject& root = CreateObject("Late");
    Animator& anim = root.AddComponent<Animator>(anim_test::MakeController());
    SceneObject& hips = CreateObject("Hips", &root);
    LogCapture log;
    anim.Update(0);  // binds now: Hips is there, Spine is not yet
    EXPECT_EQ(log.errors().size(), 2u);
    Transform& spine = CreateObject("Spine", &hips).transform();
    log.Clear();
    anim.Update(0);
    EXPECT_TRUE(log.errors().empty()) << "the bones are not looked up again";
    EXPECT_TRUE(SameRotation(spine.localRotation(), Quat(1, 0, 0, 0)));
    anim.RebindBones();
    anim.Update(0);
    EXPECT_TRUE(SameRotation(spine.localRotation(), AboutX(10)));
}

TEST(AnimatorBindingTest, BrokenControllerIsReportedWhenSet) {
    Engine engine;
    auto broken = std::make_shared<AnimatorController>();
    broken->AddState("Only", 2);
    LogCapture log;
    Animator& anim = CreateObject("x").AddComponent<Animator>(broken);
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "Animator: broken controller: state 'Only' plays clip 2, which "
                                "does not exist"}));
    anim.Update(0.1f);  // the state moves nothing but stays current
    EXPECT_EQ(anim.GetCurrentStateName(), "Only");
}

}  // namespace
}  // namespace skewer
