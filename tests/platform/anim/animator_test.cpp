// The animator played by hand: scrubbing, advancing, parameters, state rules and reports.
#include <gtest/gtest.h>

#include <memory>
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

// Drives one Animator by direct calls and compares its state name, normalized time and bone
// transforms with values worked out from the rig's clips. Play, SetFloat and SetController choose
// what is shown, and the following Update moves time and writes the pose; Update(0) writes it
// without moving time. No engine frame runs here, so time passes only through those calls. The
// engine member comes first because the character and its animator are built after it, in
// declaration order. The binding tests at the end build their own engine and incomplete skeletons
// instead of using the fixture.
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
        // Play changes the current state at once; the bones follow only with the Update below.
        EXPECT_EQ(anim.GetCurrentStateName(), c.state);
        anim.Update(0);
        EXPECT_TRUE(SameRotation(npc.spine->localRotation(), c.spine));
        EXPECT_NEAR(anim.normalizedTime(), c.expectedNormalized, 1e-6f);
    }
    anim.Play("Run", 0, 0.4f);
    anim.Update(0);
    // The hips move 2 units along z in Run's first second, so 0.8 s gives 1.6.
    EXPECT_TRUE(SamePoint(npc.hips->localPosition(), {0, 1, 1.6f})) << "root position track";
}

TEST_F(AnimatorTest, UpdateAdvancesByDeltaTimeTimesTheStateSpeed) {
    anim.Play("GetUp", 0, 0);  // speed 2, clip of 4 s
    // 0.5 s at speed 2 is 1 s of the 4 s clip: a quarter, or 22.5 degrees.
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
    // Without a time, playing the state that is already current does not rewind it, so the 0.5 set
    // above survives.
    anim.Play("GetUp");
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-6f);
    anim.Play("Run", -1);  // -1 also names layer 0
    EXPECT_EQ(anim.GetCurrentStateName(), "Run");
    EXPECT_EQ(anim.normalizedTime(), 0.0f);
    anim.Update(0.5f);
    anim.Play("Run");
    EXPECT_NEAR(anim.normalizedTime(), 0.25f, 1e-6f);
}

// Being disabled stops neither Play nor a direct Update. The spine starts at a turn about z so
// that the 45 degrees about x can only come from this Update.
TEST_F(AnimatorTest, UpdateWritesThePoseWhileDisabled) {
    anim.SetEnabled(false);
    npc.spine->SetLocalRotation(AboutZ(33));
    anim.Play("GetUp", 0, 0.5f);
    anim.Update(0);
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(45)));
}

// The threshold itself belongs to Run: 0.49 stays in Idle and 0.5 switches. The steps run on one
// animator, so their order matters: they cover staying in Idle, switching up, staying in Run and
// switching back.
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
        anim.Update(0.1f);
        EXPECT_EQ(anim.GetCurrentStateName(), s.state);
    }
    // Entering Run starts it from its beginning; staying in it keeps running.
    anim.SetFloat("Speed", 1);
    // The last step left the animator in Idle. The switch comes before time is added, so the whole
    // 0.5 s counts for Run: 0.5 of 2 s is 0.25.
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
    // A 1 s holding clip tilts the spine 0 -> 90 degrees about x, played forth or back; both
    // states move on to Rest (which moves no bone) once the clip has ended. Times are exact in
    // binary, so "exactly on the end" is exact.
    auto tilt = std::make_shared<AnimatorController>();
    const int clip = tilt->AddClip(
        {.name = "Tilt",
         .length = 1,
         .tracks = {{.bone = "Spine", .rotations = {{0, AboutX(0)}, {1, AboutX(90)}}}}});
    // Clip -1 means the state plays no clip.
    const int rest = tilt->AddState("Rest", -1);
    tilt->states[static_cast<size_t>(tilt->AddState("Forth", clip))].next = rest;
    // Speed -1 plays the clip backwards, so this state ends at time 0 rather than at the clip's
    // length.
    tilt->states[static_cast<size_t>(tilt->AddState("Back", clip, -1))].next = rest;
    struct Case {
        const char* state;
        float from;  // normalized
        std::vector<float> updates;
        float degrees;  // spine after the updates
        bool ended;     // the next update moves on to Rest
    };
    // The degrees are 90 times the clip time reached: Forth gets to 0.25 + 0.5 = 0.75 s, or 67.5,
    // and Back gets to 1 - 0.75 = 0.25 s, or 22.5.
    const Case cases[] = {
        {"Forth", 0, {0.5f, 0.5f}, 90, true},  // ends exactly on an update
        {"Forth", 0, {1.5f}, 90, true},        // runs past the end: the end pose is shown
        {"Forth", 0, {0.25f, 0.5f}, 67.5f, false},
        {"Back", 1, {0.5f, 0.5f}, 0, true},  // back to the start exactly
        {"Back", 1, {0.75f}, 22.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " over " << c.updates.size() << " updates");
        anim.SetController(tilt);
        anim.Play(c.state, 0, c.from);
        for (float u : c.updates) anim.Update(u);
        EXPECT_EQ(anim.GetCurrentStateName(), c.state);
        EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(c.degrees)));
        // This step is too short to end the unfinished cases: Forth goes from 0.75 to 0.875 s and
        // Back from 0.25 to 0.125 s, so both keep their state.
        anim.Update(0.125f);
        EXPECT_EQ(anim.GetCurrentStateName(), c.ended ? "Rest" : c.state);
    }
    // GetUp, used below, is a state of the rig's controller and not of the tilt one.
    anim.SetController(anim_test::MakeController());

    // Scrubbing at the very end every frame keeps showing the end pose.
    for (int frame = 0; frame < 3; ++frame) {
        // Playing the state again each time makes the following Update the first to show the end.
        // A second Update without this Play would move on to the next state.
        anim.Play("GetUp", 0, 1.0f);
        anim.Update(0.02f);
        EXPECT_EQ(anim.GetCurrentStateName(), "GetUp");
        EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(90)));
    }
}

TEST_F(AnimatorTest, ClipListKeepsStoredOrderAndLengths) {
    const auto clips = anim.clips();
    // An assertion, because the loop below indexes the expected list by the clip count.
    ASSERT_EQ(clips.size(), 3u);
    const std::vector<std::pair<std::string, float>> expected = {
        {"Idle", 1.0f}, {"Run", 2.0f}, {"GetUp", 4.0f}};
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(clips[i].name, expected[i].first);
        EXPECT_EQ(clips[i].length, expected[i].second);
    }
    // An animator without a controller answers with an empty clip list and an empty state name.
    Animator& bare = CreateObject("bare").AddComponent<Animator>();
    EXPECT_TRUE(bare.clips().empty());
    EXPECT_EQ(bare.GetCurrentStateName(), "");
    bare.Update(0.1f);  // nothing to play, nothing to break
}

// Names are matched by exact case, and layer 1 is refused even though Run exists. Each bad call
// logs one error, in call order, and reading a missing parameter also returns 0.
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
    // Binding happens in the first Update, so the capture must start before it.
    LogCapture log;
    anim.Play("Run", 0, 0.25f);
    anim.Update(0);
    EXPECT_TRUE(SamePoint(hips.localPosition(), {0, 1, 1}));
    anim.Update(0.5f);
    EXPECT_TRUE(SamePoint(hips.localPosition(), {0, 1, 2}));
    // Bones of all clips are bound together, so Idle and GetUp are reported although only Run
    // plays. A name is reported once, with the first clip that uses it: Run also turns 'Spine' but
    // adds no line.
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
    // Two errors for one absent object, because the clips name it both as 'Spine' and as
    // 'Hips/Spine'.
    EXPECT_EQ(log.errors().size(), 2u);
    Transform& spine = CreateObject("Spine", &hips).transform();
    log.Clear();
    anim.Update(0);
    EXPECT_TRUE(log.errors().empty()) << "the bones are not looked up again";
    EXPECT_TRUE(SameRotation(spine.localRotation(), Quat(1, 0, 0, 0)));
    // Rebinding makes the next Update look the bones up again, which is what lets the late spine
    // receive Idle's 10 degrees.
    anim.RebindBones();
    anim.Update(0);
    EXPECT_TRUE(SameRotation(spine.localRotation(), AboutX(10)));
}

TEST(AnimatorBindingTest, BrokenControllerIsReportedWhenSet) {
    Engine engine;
    auto broken = std::make_shared<AnimatorController>();
    broken->AddState("Only", 2);
    LogCapture log;
    // The check runs while the component takes its controller, so the error is expected before any
    // Update.
    Animator& anim = CreateObject("x").AddComponent<Animator>(broken);
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "Animator: broken controller: state 'Only' plays clip 2, which "
                                "does not exist"}));
    anim.Update(0.1f);  // the state moves nothing but stays current
    EXPECT_EQ(anim.GetCurrentStateName(), "Only");
}

}  // namespace
}  // namespace skewer
