// Transform and tween helpers shared by the game's components.
#include <gtest/gtest.h>

#include "helpers/extension_methods.h"
#include "platform/core/engine.h"
#include "tests/support/tween_engine.h"

namespace skewer {
namespace {

namespace EM = ExtensionMethods;

// An empty component whose instances the search test tells apart by address.
class Marker : public ComponentOf<Marker> {};

class HelpersTest : public test::TweenEngine {};

TEST_F(HelpersTest, SetLayerRecursiveReachesEveryDescendant) {
    SceneObject& root = CreateObject("root");
    SceneObject& a = CreateObject("a", &root);
    SceneObject& b = CreateObject("b", &a);
    SceneObject& lone = CreateObject("lone");
    // The lone object is outside the tree and must keep layer 0, which shows that the walk stays
    // below the given root.
    EM::SetLayerRecursive(root, 9);
    EXPECT_EQ(root.layer(), 9);
    EXPECT_EQ(a.layer(), 9);
    EXPECT_EQ(b.layer(), 9);
    EXPECT_EQ(lone.layer(), 0);
}

TEST(ClampPositionTest, ClampsEachAxisOnItsOwnWithTheMinimumTestFirst) {
    struct Case {
        Vec3 pos, expected;
    };
    const Vec3 lo(-1, 0, -2), hi(1, 5, 2);
    // The last case breaks the minimum on x and y and the maximum on z, so one call has to use
    // both bounds.
    for (const Case& c : {Case{{0.5f, 1, 0}, {0.5f, 1, 0}}, Case{{3, 1, 0}, {1, 1, 0}},
                          Case{{-9, -9, 9}, {-1, 0, 2}}}) {
        EXPECT_EQ(EM::ClampPosition(c.pos, lo, hi), c.expected);
    }
    // Minimum above maximum on x: below the minimum gives it, anything else the maximum.
    EXPECT_EQ(EM::ClampPosition({-5, 0, 0}, {2, 0, 0}, {1, 0, 0}).x, 2);
    EXPECT_EQ(EM::ClampPosition({1.5f, 0, 0}, {2, 0, 0}, {1, 0, 0}).x, 2);
    // The minimum test is strict: 2 is not below 2, so the maximum test decides, and 2 > 1 gives
    // 1.
    EXPECT_EQ(EM::ClampPosition({2, 0, 0}, {2, 0, 0}, {1, 0, 0}).x, 1);
    EXPECT_EQ(EM::ClampPosition({9, 0, 0}, {2, 0, 0}, {1, 0, 0}).x, 1);
}

TEST_F(HelpersTest, RecursiveFindCollectsPreOrderAndSkipsObjectsWithout) {
    SceneObject& root = CreateObject("root");
    SceneObject& a = CreateObject("a", &root);  // no marker
    SceneObject& a1 = CreateObject("a1", &a);
    SceneObject& b = CreateObject("b", &root);
    Marker& m0 = root.AddComponent<Marker>();
    Marker& m1 = a1.AddComponent<Marker>();
    Marker& m2 = b.AddComponent<Marker>();
    std::vector<Marker*> found;
    EM::RecursiveFind(root.transform(), found);
    // a1 comes before b although its parent has no marker: an object without the component is
    // skipped, but its children are still visited.
    EXPECT_EQ(found, (std::vector<Marker*>{&m0, &m1, &m2}));
    EM::RecursiveFind(b.transform(), found);  // not cleared: accumulates
    // Three from the first call and m2 a second time from this one, since duplicates are not
    // filtered. Callers that want a fresh list must clear it first.
    EXPECT_EQ(found.size(), 4u);
}

TEST_F(HelpersTest, QuaternionTweenLocalStartsWhereItIsAndEndsExactlyOnTarget) {
    SceneObject& g = CreateObject("g");
    const Quat start = EulerDegrees({0, 30, 0});
    const Quat target = EulerDegrees({0, 120, 0});
    g.transform().SetLocalRotation(start);
    bool done = false;
    EM::QuaternionTweenLocal(g, target, 0.3f).SetOnComplete([&] { done = true; });
    // Creating the tween must not move the object; the rotation changes only once a frame runs.
    EXPECT_NEAR(glm::dot(g.transform().localRotation(), start), 1, 1e-6);
    // The turn is 90 degrees in 0.3 s. One frame is 0.1 s, so a linear tween stands at 30 degrees
    // after it.
    engine.Frame();
    const float angle =
        glm::degrees(glm::angle(glm::inverse(start) * g.transform().localRotation()));
    EXPECT_NEAR(angle, 30, 0.01);  // a third of the way
    // Two more frames reach 0.3 s. The third leaves room for rounding in the summed frame times.
    engine.RunFrames(3);
    EXPECT_TRUE(done);
    // A quaternion and its negative are the same rotation, so a dot product of -1 would also be on
    // target.
    EXPECT_NEAR(std::abs(glm::dot(g.transform().localRotation(), target)), 1, 1e-6);
}

TEST_F(HelpersTest, SlowerTimeScaleMakesHelperTweensLastLongerInRealTime) {
    Time::SetTimeScale(0.5f);
    SceneObject& g = CreateObject("g");
    bool done = false;
    EM::QuaternionTweenLocal(g, EulerDegrees({90, 0, 0}), 0.2f).SetOnComplete([&] { done = true; });
    // At half speed the 0.2 s tween needs 0.4 s of real time, which is four frames. At full speed
    // it would be done after these two.
    engine.RunFrames(2);
    EXPECT_FALSE(done);
    engine.RunFrames(2);
    EXPECT_TRUE(done);
}

TEST_F(HelpersTest, MoveLeftThenRightReturnsToTheStartAndLeavesTheOtherAxis) {
    SceneObject& o = CreateObject("o");
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {40, 7};
    EM::moveLeft(rt, 100, 0.2f);
    engine.Frame();
    EXPECT_LT(rt.anchoredPosition.x, 40);  // ease-in-out-back: under way
    engine.Frame();
    // Compared exactly: the last step must land on 40 - 100 = -60, with nothing left over from the
    // easing, and y must stay 7.
    EXPECT_EQ(rt.anchoredPosition, Vec2(-60, 7));
    EM::moveRight(rt, 100, 0.2f);
    engine.RunFrames(2);
    EXPECT_EQ(rt.anchoredPosition, Vec2(40, 7));
    // A duration of 0 takes effect within the call, with no frame run: 7 + 3 = 10.
    EM::moveUp(rt, 3, 0);
    EXPECT_EQ(rt.anchoredPosition.y, 10);
}

TEST_F(HelpersTest, ResetTransformationUsesWorldPositionAndLocalRotationAndScale) {
    SceneObject& parent = CreateObject("parent");
    parent.transform().SetPosition({3, 3, 3});
    SceneObject& c = CreateObject("c", &parent);
    c.transform().SetLocalScale(Vec3(4));
    c.transform().SetLocalRotation(EulerDegrees({10, 0, 0}));
    EM::ResetTransformation(c.transform());
    EXPECT_NEAR(glm::length(c.transform().position()), 0, 1e-6);
    // The parent stands at (3, 3, 3), so world zero is local (-3, -3, -3). Resetting the local
    // position instead would leave the object on its parent.
    EXPECT_EQ(c.transform().localPosition(), Vec3(-3, -3, -3));
    EXPECT_EQ(c.transform().localScale(), Vec3(1));
    EXPECT_EQ(c.transform().localRotation(), Quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace skewer
