// UIPanel: the order of a toggle's events, zero-length toggles, requests that change nothing,
// the slides and the rounding of their targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/tween/tweener.h"
#include "ui/ui_panel.h"

namespace skewer::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Runs a UIPanel with nothing but an engine and a tween service, and records each event together
// with the panel's active state at that moment. The log therefore shows both the order of the
// events and on which side of the activation change they fall.
class UIPanelTest : public ::testing::Test {
  protected:
    UIPanelTest() { engine.AddService(tweens); }

    /// A panel filling its parent, open (or closed one unit above it), logging its events.
    UIPanel& MakePanel(bool open, float transitionTime = 0.5f) {
        SceneObject& parent = CreateObject("parent");
        parent.AddComponent<RectTransform>().sizeDelta = {540, 960};
        SceneObject& o = CreateObject("panel", &parent);
        auto& rt = o.AddComponent<RectTransform>();
        // The closed anchors are the open ones moved up by 1 in y, which is where the panel's
        // default hide direction takes it.
        rt.anchorMin = open ? Vec2(0, 0) : Vec2(0, 1);
        rt.anchorMax = open ? Vec2(1, 1) : Vec2(1, 2);
        rt.sizeDelta = Vec2(0);
        // `isOpen` below is set to match, so panel and object start in agreement.
        o.SetActive(open);
        auto& panel = o.AddComponent<UIPanel>();
        panel.isOpen = open;
        panel.transitionTime = transitionTime;
        // The handlers outlive this call: `o` refers to the scene object itself, not to a local,
        // and `what` points to a string literal.
        auto note = [this, &o](const char* what) {
            return [this, &o, what] {
                log.push_back(std::string(what) + (o.activeSelf() ? "(active)" : "(inactive)"));
            };
        };
        panel.Opening.Add(note("Opening"));
        panel.Opened.Add(note("Opened"));
        panel.Closing.Add(note("Closing"));
        panel.Closed.Add(note("Closed"));
        return panel;
    }
    // A panel that starts closed is inactive, so not created yet: its rt is still unset.
    static Vec4 Anchors(const UIPanel& p) {
        const auto* rt = p.object().GetComponent<RectTransform>();
        return {rt->anchorMin.x, rt->anchorMin.y, rt->anchorMax.x, rt->anchorMax.y};
    }

    // Declared before the engine, like `tweens`, so both are destroyed after it and are still
    // there while it shuts down.
    std::vector<std::string> log;
    Tweener tweens;
    // At 0.05 s a frame, a 0.5 s slide takes ten frames.
    Engine engine{{.fixedFrameTime = 0.05f}};
};

TEST_F(UIPanelTest, ZeroLengthTogglesRunEveryEventBeforeReturningAndGiveNoHandle) {
    UIPanel& panel = MakePanel(true);
    panel.rt->anchoredPosition = {13, -4};  // discarded by the jump
    TweenHandle h = panel.TogglePanel(0, false);
    EXPECT_FALSE(h);
    // "Closed(active)" followed by an inactive object below means the panel is switched off only
    // after the Closed handlers have run.
    EXPECT_THAT(log, ElementsAre("Closing(active)", "Closed(active)"));
    EXPECT_FALSE(panel.isOpen);
    EXPECT_FALSE(panel.object().activeSelf());
    EXPECT_EQ(Anchors(panel), Vec4(0, 1, 1, 2));
    EXPECT_EQ(panel.rt->anchoredPosition, Vec2(0));

    log.clear();
    h = panel.TogglePanel(0, true);
    EXPECT_FALSE(h);
    // Opening already sees an active object, so activation comes before the first event.
    EXPECT_THAT(log, ElementsAre("Opening(active)", "Opened(active)"));
    EXPECT_TRUE(panel.object().activeSelf());
    EXPECT_EQ(Anchors(panel), Vec4(0, 0, 1, 1));
}

TEST_F(UIPanelTest, TimedTogglesSlideOneUnitAndEndWithOpenedOrClosed) {
    UIPanel& panel = MakePanel(true);
    TweenHandle close = panel.TogglePanel(0.5f, false);
    ASSERT_TRUE(close);
    EXPECT_THAT(log, ElementsAre("Closing(active)"));
    engine.RunFrames(9);  // 0.45 s: still on its way and visible
    EXPECT_THAT(log, ElementsAre("Closing(active)"));
    EXPECT_TRUE(panel.object().activeSelf());
    EXPECT_NE(Anchors(panel), Vec4(0, 1, 1, 2));
    // The tenth frame completes the 0.5 s.
    engine.Frame();
    EXPECT_THAT(log, ElementsAre("Closing(active)", "Closed(active)"));
    EXPECT_FALSE(panel.object().activeSelf());
    EXPECT_EQ(Anchors(panel), Vec4(0, 1, 1, 2));

    log.clear();
    panel.TogglePanel(0.5f, true);
    EXPECT_THAT(log, ElementsAre("Opening(active)"));
    // Ease-in-out-back swings behind the start first.
    engine.Frame();
    // The slide goes from y = 1 down to 0, so a value above 1 is the swing away from the target.
    EXPECT_GT(panel.rt->anchorMin.y, 1);
    engine.RunFrames(9);
    EXPECT_THAT(log, ElementsAre("Opening(active)", "Opened(active)"));
    EXPECT_EQ(Anchors(panel), Vec4(0, 0, 1, 1));
    EXPECT_EQ(panel.rt->anchoredPosition, Vec2(0));
}

TEST_F(UIPanelTest, ARequestForTheCurrentStateChangesNothingAndCompletesOnTheNextUpdate) {
    for (bool open : {true, false}) {
        UIPanel& panel = MakePanel(open);
        log.clear();
        bool completed = false;
        TweenHandle h = panel.TogglePanel(0.5f, open);
        ASSERT_TRUE(h) << open;
        // The handler is attached only after the toggle has returned, so completion has to wait
        // for an update; finishing inside the call would leave it unheard.
        h.SetOnComplete([&] { completed = true; });
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(panel.object().activeSelf(), open);
        EXPECT_EQ(Anchors(panel), open ? Vec4(0, 0, 1, 1) : Vec4(0, 1, 1, 2));
        EXPECT_FALSE(completed);
        // Run inside the loop body, while `completed`, which the handler holds by reference, still
        // exists.
        engine.Frame();
        EXPECT_TRUE(completed) << open;
    }
}

TEST_F(UIPanelTest, CloseDuringAnOpenLetsBothRunAndEndsOnWholeUnits) {
    UIPanel& panel = MakePanel(false);
    panel.TogglePanel(0.5f, true);
    engine.RunFrames(4);
    // The open is 0.2 s along here, but the state has already changed to open, so this counts as a
    // real close and not as a request for the current state.
    panel.TogglePanel(0.5f, false);
    EXPECT_THAT(log, ElementsAre("Opening(active)", "Closing(active)"));
    // The open has 6 frames left and the close 10, which gives Opened before Closed and lets the
    // close write the final anchors.
    engine.RunFrames(20);
    EXPECT_THAT(
        log, ElementsAre("Opening(active)", "Closing(active)", "Opened(active)", "Closed(active)"));
    EXPECT_FALSE(panel.object().activeSelf());
    // The close started from a fractional place; its target was rounded to whole units.
    const Vec4 a = Anchors(panel);
    // Compares the anchors with their own rounding: the test demands whole units, not a particular
    // place.
    EXPECT_EQ(a, Vec4(std::nearbyint(a.x), std::nearbyint(a.y), std::nearbyint(a.z),
                      std::nearbyint(a.w)));
}

TEST_F(UIPanelTest, SlideTargetsRoundHalvesToEven) {
    struct Case {
        Vec2 in, out;
    };
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2, -1.5 and -2.5 both to -2.
    // The -0.5 gives a negative zero, which compares equal to 0.
    for (Case c : {Case{{0.5f, 1.5f}, {0, 2}}, Case{{2.5f, -0.5f}, {2, 0}},
                   Case{{-1.5f, 0.49f}, {-2, 0}}, Case{{3.51f, -2.5f}, {4, -2}}}) {
        EXPECT_EQ(UIPanel::RoundVector(c.in), c.out) << c.in.x << ", " << c.in.y;
    }
    // A panel whose anchors sit at a half unit: 0.5 + 1 = 1.5 rounds to 2.
    UIPanel& panel = MakePanel(true);
    // The two anchors are rounded separately, so a panel one unit high ends here with both y
    // anchors at 2.
    panel.rt->anchorMin = {0, 0.5f};
    panel.rt->anchorMax = {1, 1.5f};
    panel.TogglePanel(0, false);
    EXPECT_EQ(Anchors(panel), Vec4(0, 2, 1, 2));  // 2.5 rounds to 2 as well
}

TEST_F(UIPanelTest, DirectionsMoveBothAnchorsByOneUnitAndOffsetSlidesMoveOneAxis) {
    using D = UIPanel::MovementDirection;
    struct Case {
        D direction;
        Vec4 anchors;
    };
    for (Case c : {Case{D::Up, {0, 1, 1, 2}}, Case{D::Down, {0, -1, 1, 0}},
                   Case{D::Left, {-1, 0, 0, 1}}, Case{D::Right, {1, 0, 2, 1}}}) {
        // A fresh open panel for each direction, as the toggle leaves the last one closed and
        // moved.
        UIPanel& panel = MakePanel(true);
        panel.hideMovementDirection = c.direction;
        panel.TogglePanel(0, false);
        EXPECT_EQ(Anchors(panel), c.anchors) << static_cast<int>(c.direction);
    }
    UIPanel& panel = MakePanel(true);
    // 7 names no direction: the result is an empty handle and the anchors stay put.
    EXPECT_FALSE(panel.movement(static_cast<D>(7), 0.5f));
    EXPECT_EQ(Anchors(panel), Vec4(0, 0, 1, 1));

    panel.rt->anchoredPosition = {10, 20};
    panel.moveLeft(*panel.rt, 30, 0.2f);
    // A zero duration applies within the call, so y is 20 + 5 = 25 at once while x still waits at
    // 10 for its first frame.
    panel.moveUp(*panel.rt, 5, 0);
    EXPECT_EQ(panel.rt->anchoredPosition, Vec2(10, 25));
    engine.RunFrames(4);
    // Four frames make up the 0.2 s: x ends at 10 - 30 = -20. That y is still 25 shows that the
    // left slide, begun when y was 20, does not write it back.
    EXPECT_EQ(panel.rt->anchoredPosition, Vec2(-20, 25));
    EXPECT_EQ(Anchors(panel), Vec4(0, 0, 1, 1));
}

}  // namespace
}  // namespace skewer::test
