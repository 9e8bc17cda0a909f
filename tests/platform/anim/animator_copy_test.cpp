// Template copies of an animated character: the copy shares the controller and drives its own
// bones.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "tests/platform/anim/anim_rig.h"

namespace skewer {
namespace {

using anim_test::AboutX;
using anim_test::AboutY;
using anim_test::AboutZ;
using anim_test::SameRotation;

// Copies an animated object with Instantiate, first from a template and then from a live character
// whose bones are already bound, and checks whose spine moves. The fixture registers the system,
// so engine.Frame() advances the template's copies, while the second test calls Update by hand.
// GetUp tilts the spine about x and Run turns it about y. The marker is a turn about z, so a spine
// that still shows it has not been written.
const Quat kMarker = AboutZ(33);

class AnimatorCopyTest : public testing::Test {
  protected:
    AnimatorCopyTest() { engine.AddService(system); }
    // Members are destroyed after this body runs, so engine and system both still exist when the
    // service is removed.
    ~AnimatorCopyTest() override { engine.RemoveService(system); }

    Engine engine{{.fixedFrameTime = 0.02f}};
    AnimatorSystem system;
};

TEST_F(AnimatorCopyTest, CopiesOfATemplateDriveTheirOwnBones) {
    SceneObject& templ = engine.CreateTemplate("NpcTemplate");
    SceneObject& hips = CreateObject("Hips", &templ);
    Transform& templSpine = CreateObject("Spine", &hips).transform();
    Animator& templAnim = templ.AddComponent<Animator>(anim_test::MakeController());
    templAnim.Play("GetUp", 0, 0.5f);  // copies start where the template is

    SceneObject& a = Instantiate(templ);
    SceneObject& b = Instantiate(templ);
    engine.Frame();  // 0.02 s at speed 2 of a 4 s clip: 0.51

    for (SceneObject* copy : {&a, &b}) {
        Animator* anim = copy->GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->controller(), templAnim.controller()) << "one shared controller";
        EXPECT_EQ(anim->GetCurrentStateName(), "GetUp");
        EXPECT_TRUE(
            SameRotation(copy->child(0).child(0).transform().localRotation(), AboutX(90 * 0.51f)));
    }
    EXPECT_TRUE(SameRotation(templSpine.localRotation(), Quat(1, 0, 0, 0)));
    EXPECT_NEAR(templAnim.normalizedTime(), 0.5f, 1e-6f) << "a template is never evaluated";
}

TEST_F(AnimatorCopyTest, CopyOfABoundCharacterMovesOnlyItsOwnBones) {
    anim_test::Character original = anim_test::MakeCharacter("Npc");
    Animator& anim = original.root->AddComponent<Animator>(anim_test::MakeController());
    anim.SetFloat("Speed", 1);
    // Speed 1 switches Idle to Run, and 0.5 s of its 2 s clip gives the 0.25 expected of the copy.
    anim.Update(0.5f);  // bound to the original's bones now
    anim.SetEnabled(false);

    SceneObject& copy = Instantiate(*original.root);
    Transform& copySpine = copy.child(0).child(0).transform();
    Animator& copyAnim = *copy.GetComponent<Animator>();
    EXPECT_FALSE(copyAnim.enabled());
    EXPECT_EQ(copyAnim.GetFloat("Speed"), 1.0f);
    EXPECT_NEAR(copyAnim.normalizedTime(), 0.25f, 1e-6f) << "the copy keeps state and time";

    // Both animators stand at 0.25 of Run and would write the same 45 degrees, so only the marker
    // shows whether the copy's update reached the original's spine.
    original.spine->SetLocalRotation(kMarker);
    copyAnim.Play("Run", 0, 0.25f);
    copyAnim.Update(0);
    EXPECT_TRUE(SameRotation(copySpine.localRotation(), AboutY(45)));
    EXPECT_TRUE(SameRotation(original.spine->localRotation(), kMarker));

    // The original still drives its own bones.
    anim.Update(0);
    EXPECT_TRUE(SameRotation(original.spine->localRotation(), AboutY(45)));
}

}  // namespace
}  // namespace skewer
