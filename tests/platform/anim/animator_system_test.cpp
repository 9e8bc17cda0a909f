// The per-frame evaluation: which animators the system advances, in which order, by what time.
#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "tests/platform/anim/anim_rig.h"

namespace skewer {
namespace {

using anim_test::AboutX;
using anim_test::AboutZ;
using anim_test::SameRotation;

const Quat kMarker = AboutZ(33);  // a pose no clip shows

// Plays a state in OnUpdate and reads the spine in OnLateUpdate of the same frame.
class FrameProbe : public ComponentOf<FrameProbe> {
  public:
    Ref<Animator> animator;
    Ref<Transform> spine;
    Quat seenLate{0, 0, 0, 0};
    void OnUpdate() override { animator->Play("GetUp", 0, 0.5f); }
    void OnLateUpdate() override { seenLate = spine->localRotation(); }
};

class AnimatorSystemTest : public testing::Test {
  protected:
    AnimatorSystemTest() { engine.AddService(system); }
    ~AnimatorSystemTest() override { engine.RemoveService(system); }

    // Makes a character playing the rig's controller with its spine at the marker pose.
    anim_test::Character Character(const std::string& name, SceneObject* parent = nullptr) {
        anim_test::Character c = anim_test::MakeCharacter(name, parent);
        c.root->AddComponent<Animator>(controller);
        c.spine->SetLocalRotation(kMarker);
        return c;
    }

    Engine engine{{.fixedFrameTime = 0.02f}};
    AnimatorSystem system;
    std::shared_ptr<const AnimatorController> controller = anim_test::MakeController();
};

TEST_F(AnimatorSystemTest, IsTheCurrentSystemWhileItLives) {
    EXPECT_EQ(AnimatorSystem::Current(), &system);
    {
        AnimatorSystem inner;
        EXPECT_EQ(AnimatorSystem::Current(), &inner);
    }
    EXPECT_EQ(AnimatorSystem::Current(), &system);
}

TEST_F(AnimatorSystemTest, EvaluatesOnlyLiveAnimators) {
    anim_test::Character live = Character("live");
    anim_test::Character disabled = Character("disabled");
    disabled.root->GetComponent<Animator>()->SetEnabled(false);
    anim_test::Character hidden = Character("hidden");
    hidden.root->SetActive(false);
    SceneObject& holder = CreateObject("holder");
    anim_test::Character below = Character("below", &holder);
    holder.SetActive(false);
    SceneObject& templ = engine.CreateTemplate("template");
    anim_test::Character inTemplate = Character("inTemplate", &templ);

    engine.Frame();
    EXPECT_TRUE(SameRotation(live.spine->localRotation(), AboutX(10)));
    for (const auto* c : {&disabled, &hidden, &below, &inTemplate})
        EXPECT_TRUE(SameRotation(c->spine->localRotation(), kMarker)) << c->root->name();

    // Liveness changes take effect on the next frame.
    disabled.root->GetComponent<Animator>()->SetEnabled(true);
    holder.SetActive(true);
    live.root->SetActive(false);
    live.spine->SetLocalRotation(kMarker);
    engine.Frame();
    EXPECT_TRUE(SameRotation(disabled.spine->localRotation(), AboutX(10)));
    EXPECT_TRUE(SameRotation(below.spine->localRotation(), AboutX(10)));
    EXPECT_TRUE(SameRotation(live.spine->localRotation(), kMarker));

    // A destroyed animator is gone from the list (a stale entry would be a use after free).
    DestroyImmediate(*disabled.root);
    engine.Frame();
    EXPECT_TRUE(SameRotation(below.spine->localRotation(), AboutX(10)));
}

TEST_F(AnimatorSystemTest, EvaluatesAfterOnUpdateAndBeforeOnLateUpdate) {
    anim_test::Character npc = Character("npc");
    auto& probe = npc.root->AddComponent<FrameProbe>();
    probe.animator = npc.root->GetComponent<Animator>();
    probe.spine = *npc.spine;
    engine.Frame();  // GetUp from 0.5 plus 0.02 s at speed 2 of 4 s: 0.51
    EXPECT_TRUE(SameRotation(probe.seenLate, AboutX(90 * 0.51f)));
}

TEST_F(AnimatorSystemTest, DisabledAnimatorIsLeftAloneButCanBeAdvancedByHand) {
    anim_test::Character npc = Character("npc");
    Animator& anim = *npc.root->GetComponent<Animator>();
    anim.SetEnabled(false);
    anim.Play("GetUp", 0, 0.5f);
    engine.Frame();
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), kMarker));
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-6f) << "the system did not advance it";
    anim.Update(0);
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(45)));
}

TEST_F(AnimatorSystemTest, WalksInCreationOrderWhateverTheEnableOrder) {
    // Two animators drive one spine; the one evaluated last shows. Outer was created first.
    auto holdAt = [](float degrees) {
        auto c = std::make_shared<AnimatorController>();
        c->AddState(
            "Hold",
            c->AddClip({.name = "Hold",
                        .length = 1,
                        .tracks = {{.bone = "Spine", .rotations = {{0, AboutX(degrees)}}}}}));
        return std::shared_ptr<const AnimatorController>(c);
    };
    SceneObject& outerRoot = CreateObject("Outer");
    Animator& outer = outerRoot.AddComponent<Animator>(holdAt(10));
    anim_test::Character inner = anim_test::MakeCharacter("Inner", &outerRoot);
    inner.root->AddComponent<Animator>(holdAt(20));

    engine.Frame();
    EXPECT_TRUE(SameRotation(inner.spine->localRotation(), AboutX(20)));
    outer.SetEnabled(false);
    outer.SetEnabled(true);  // joins the list again, still ahead of Inner
    engine.Frame();
    EXPECT_TRUE(SameRotation(inner.spine->localRotation(), AboutX(20)));
}

TEST_F(AnimatorSystemTest, AdvancesByScaledFrameTime) {
    anim_test::Character npc = Character("npc");
    Animator& anim = *npc.root->GetComponent<Animator>();
    anim.Play("GetUp", 0, 0);  // 4 s clip at speed 2: 0.5 normalized per game second
    Time::SetTimeScale(0.5f);
    engine.RunFrames(10);  // 10 x 0.02 s x 0.5 = 0.1 game seconds
    Time::SetTimeScale(1);
    EXPECT_NEAR(anim.normalizedTime(), 0.05f, 1e-5f);
}

TEST_F(AnimatorSystemTest, ClipThatEndsExactlyOnAFrameEndsOnThatFrame) {
    // 0.1 s of GetUp at speed 2 shows its end after 5 frames of 0.02 s, although five float
    // frame times add up to a hair less than 0.1 s.
    auto c = std::make_shared<AnimatorController>(*controller);
    c->clips[static_cast<size_t>(c->FindClip("GetUp"))].length = 0.2f;
    c->clips[static_cast<size_t>(c->FindClip("GetUp"))].tracks[0].rotations.back().time = 0.2f;
    anim_test::Character npc = anim_test::MakeCharacter("npc");
    Animator& anim = npc.root->AddComponent<Animator>(c);
    anim.Play("GetUp", 0, 0);
    engine.RunFrames(5);
    EXPECT_EQ(anim.GetCurrentStateName(), "GetUp");
    EXPECT_TRUE(SameRotation(npc.spine->localRotation(), AboutX(90))) << "the end pose";
    engine.Frame();
    EXPECT_EQ(anim.GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorSystemTest, LeavesAnotherEnginesAnimatorsToThatEngine) {
    anim_test::Character mine = Character("mine");
    {
        Engine other;  // now the current engine
        anim_test::Character theirs = Character("theirs");
        system.OnMotion(0.1f);  // as other's frame would
        EXPECT_TRUE(SameRotation(theirs.spine->localRotation(), AboutX(10)));
        EXPECT_TRUE(SameRotation(mine.spine->localRotation(), kMarker));
    }
    engine.Frame();
    EXPECT_TRUE(SameRotation(mine.spine->localRotation(), AboutX(10)));
}

}  // namespace
}  // namespace skewer
