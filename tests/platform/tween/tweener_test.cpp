// The tween service's rules: timing, easing, callbacks, owners, loops, pause and cancel.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweener.h"
#include "tests/support/tween_engine.h"

namespace skewer {
namespace {

// Drives the tween service by hand and checks what its callbacks and handles report. Most tests
// start tweens through the static Tweener calls, advance the engine frame by frame, then compare
// the values the callbacks captured with numbers worked out from a frame of 0.1 s. The fixture
// supplies the engine, the `tweens` service whose count shows whether finished or cancelled tweens
// are gone, and the scene objects used as owners. Callbacks capture locals by reference, so a
// tween must be finished or cancelled before those locals go out of scope if more updates follow.
// The easing curves are checked directly, without the fixture.
class TweenTest : public test::TweenEngine {};

TEST_F(TweenTest, FloatTweenStepsOnGameTimeAndCompletesOnceAtTheExactEnd) {
    std::vector<float> steps;
    int completions = 0;
    // At 0.1 s a frame, the first two updates reach 0.4 and 0.8 of the 0.25 s: 2 + 2 * 0.4 = 2.8,
    // then 3.6. The third would be at 0.3 s, past the end, so it delivers 4 itself, which is why
    // that step is compared exactly. Frames four and five must add neither a step nor a
    // completion.
    Tweener::Value(nullptr, 2.0f, 4.0f, 0.25f, [&](float v) {
        steps.push_back(v);
    }).SetOnComplete([&] { ++completions; });
    engine.RunFrames(5);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps[0], 2.8f);
    EXPECT_FLOAT_EQ(steps[1], 3.6f);
    EXPECT_EQ(steps[2], 4.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, TimeScaleSlowsTweensUnlessTheyIgnoreIt) {
    // At half scale a 0.1 s frame adds only 0.05 s of game time. After two frames the scaled call
    // has seen 0.1 of its 0.2 s while the unscaled one is due; the scaled one needs four frames.
    Time::SetTimeScale(0.5f);
    bool scaledDone = false, realDone = false;
    Tweener::DelayedCall(nullptr, 0.2f, [&] { scaledDone = true; });
    Tweener::DelayedCall(nullptr, 0.2f, [&] { realDone = true; }).SetIgnoreTimeScale();
    engine.RunFrames(2);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    engine.RunFrames(2);
    EXPECT_TRUE(scaledDone);
}

TEST_F(TweenTest, ZeroDurationActsAtOnceAndZeroDelayRunsOnTheNextUpdate) {
    SceneObject& o = CreateObject("o");
    float seen = -1;
    // With no duration the setter runs inside this call with the end value, and the returned
    // handle is empty because nothing is left to run.
    TweenHandle h = Tweener::Value(&o, 0.0f, 7.0f, 0.0f, [&](float v) { seen = v; });
    EXPECT_FALSE(h);
    EXPECT_EQ(seen, 7.0f);
    EXPECT_FALSE(Tweener::Scale(o, Vec3(0), 0));
    EXPECT_EQ(o.transform().localScale(), Vec3(0));

    bool fired = false;
    TweenHandle d = Tweener::DelayedCall(nullptr, 0, [&] { fired = true; });
    EXPECT_TRUE(d);
    EXPECT_FALSE(fired);
    engine.Frame();
    EXPECT_TRUE(fired);
}

TEST_F(TweenTest, TweenStartedInsideACallbackStartsOnTheNextUpdate) {
    std::vector<int> order;
    Tweener::DelayedCall(nullptr, 0, [&] {
        order.push_back(1);
        // SetOnComplete replaces the function passed to DelayedCall, so 2 is never recorded. The
        // inner call also has no delay, yet it must wait for the second frame: a tween added
        // during an update is not advanced by that same update.
        Tweener::DelayedCall(nullptr, 0, [&] { order.push_back(2); }).SetOnComplete([&] {
            order.push_back(3);
        });  // completion set on the new handle works
    });
    engine.Frame();
    EXPECT_EQ(order, std::vector<int>{1});
    engine.Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));  // a delayed call's function is its completion
}

TEST_F(TweenTest, TweenOfADestroyedOwnerStopsSilentlyRunningOrPaused) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        SceneObject& o = CreateObject("o");
        int steps = 0, completions = 0;
        TweenHandle h = Tweener::Value(&o, 0.0f, 1.0f, 1.0f, [&](float) {
                            ++steps;
                        }).SetOnComplete([&] { ++completions; });
        engine.Frame();
        if (paused) h.Pause();
        Destroy(o);  // deferred: the object, and its tween, work to the end of this frame
        // Twenty frames outlast the 1 s tween, so a completion that was wrongly kept would show
        // up. The running tween steps once before Destroy and once more in the frame that carries
        // the destruction out; the paused one keeps its single step.
        engine.RunFrames(20);
        EXPECT_EQ(steps, paused ? 1 : 2);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(h.isRunning());
        EXPECT_EQ(tweens.count(), 0u);
    }
}

TEST_F(TweenTest, CancelByOwnerDropsATweenStartedInTheSameUpdate) {
    SceneObject& o = CreateObject("o");
    int steps = 0;
    Tweener::DelayedCall(nullptr, 0, [&] {
        Tweener::Value(&o, 0.0f, 1.0f, 0.5f, [&](float) { ++steps; });
        // The tween was added during the update now in progress, so cancelling by owner has to
        // reach newly started tweens as well as those already being advanced.
        Tweener::Cancel(o);
    });
    engine.RunFrames(3);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, CancelAllDropsEverythingWithoutCompletionsEvenFromACallback) {
    int completions = 0;
    for (int i = 0; i < 3; ++i)
        Tweener::Value(nullptr, 0.0f, 1.0f, 0.5f).SetOnComplete([&] { ++completions; });
    Tweener::DelayedCall(nullptr, 0, [] { Tweener::CancelAll(); });
    // The cancel fires in the first frame, while the service is still going through its tweens.
    // Ten frames cover the 0.5 s the others would have needed to complete.
    engine.RunFrames(10);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, PauseResumeAndCancelByHandleOrId) {
    float last = 0;
    TweenHandle h = Tweener::Value(nullptr, 0.0f, 1.0f, 0.5f, [&](float v) { last = v; });
    engine.Frame();
    Tweener::Pause(h.id());
    engine.RunFrames(3);
    EXPECT_FLOAT_EQ(last, 0.2f);
    // Resuming continues from where the tween stopped: the three paused frames are not caught up,
    // so one frame moves it from 0.2 to 0.4. Cancelling then leaves the last value in place
    // instead of jumping to the end.
    h.Resume();
    engine.Frame();
    EXPECT_FLOAT_EQ(last, 0.4f);
    h.Cancel();
    EXPECT_FALSE(h.isRunning());
    engine.Frame();
    EXPECT_FLOAT_EQ(last, 0.4f);
    Tweener::Cancel(999999);  // unknown: ignored
}

TEST_F(TweenTest, EndlessPingPongGoesBackAndForthAndNeverCompletes) {
    // A 0 -> 1 tween; updates may span several legs: forth, back, forth, ...
    struct Case {
        float seconds;               // length of one leg
        std::vector<float> updates;  // seconds of each update
        float expected;
    };
    // The expected value comes from elapsed time divided by leg length. For 0.6875 s over 0.25 s
    // that is 2.75 legs: two are done and the third runs forth, giving 0.75. For 0.9375 s it is
    // 3.75 legs, and the fourth runs back, giving 1 - 0.75 = 0.25.
    const Case cases[] = {
        {0.25f, {0.125f}, 0.5f},       {0.25f, {0.25f}, 1.0f},  // exactly at the far end
        {0.25f, {0.375f}, 0.5f},                                // on the way back
        {0.25f, {0.5f}, 0.0f},                                  // exactly back at the start
        {0.25f, {0.6875f}, 0.75f},                              // third leg, forth again
        {0.25f, {0.9375f}, 0.25f},                              // fourth leg, back
        {0.25f, {0.125f, 0.5f}, 0.5f},                          // 0.625 s in two updates
        {0.1f, {0.27f}, 0.7f},         {0.25f, {0.125f, 0.125f, 0.125f}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s legs, " << c.updates.size()
                                        << " updates, last " << c.updates.back());
        float value = -1;
        bool completed = false;
        Tweener::Value(nullptr, 0.0f, 1.0f, c.seconds, [&](float v) { value = v; })
            .SetLoopPingPong()
            .SetOnComplete([&] { completed = true; });
        // The service is advanced directly because these cases need updates of chosen lengths, not
        // whole engine frames.
        for (float u : c.updates) tweens.OnAdvanceTime(u, u);
        EXPECT_NEAR(value, c.expected, 1e-5f);
        for (int i = 0; i < 40; ++i) tweens.OnAdvanceTime(0.1f, 0.1f);
        EXPECT_FALSE(completed);
        EXPECT_EQ(tweens.count(), 1u);
        // An endless tween never leaves by itself. Left running, it would make the next case count
        // two tweens and would call a setter whose captured locals are gone.
        Tweener::CancelAll();
    }
}

TEST_F(TweenTest, PropertyTweensDriveTheirTargets) {
    SceneObject& parent = CreateObject("parent");
    // The offset parent makes world and local positions differ, so Move and MoveLocal cannot pass
    // for each other: world (0, 0, 4) is local (-10, 0, 4) here.
    parent.transform().SetPosition({10, 0, 0});
    SceneObject& o = CreateObject("o", &parent);
    SceneObject& other = CreateObject("other");
    Tweener::Move(o, {0, 0, 4}, 0.1f);
    Tweener::Scale(other, {2, 2, 2}, 0.1f);
    engine.Frame();
    EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(0, 0, 4)), 0, 1e-5);
    EXPECT_EQ(other.transform().localScale(), Vec3(2, 2, 2));
    Tweener::MoveLocal(o, {1, 1, 1}, 0.1f);
    engine.Frame();
    EXPECT_EQ(o.transform().localPosition(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, ADrivenTweenStopsSilentlyOnceItsTargetIsGone) {
    // Its owner stays; the target alone goes (a component of the owner, here).
    class Target : public ComponentOf<Target> {};
    SceneObject& owner = CreateObject("owner");
    auto& target = owner.AddComponent<Target>();
    std::vector<float> steps;
    bool completed = false;
    Tweener::Drive(target, owner, 0.0f, 1.0f, 0.4f, [&](float v) {
        steps.push_back(v);
    }).SetOnComplete([&] { completed = true; });
    engine.Frame();
    // One frame of 0.4 s has given the 0.25 step. The setter never touches the target, so it is
    // the service that must notice the loss and drop the tween without a completion.
    DestroyImmediate(target);
    engine.RunFrames(5);
    EXPECT_EQ(steps, std::vector<float>{0.25f});
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndBackCurvesOvershoot) {
    for (TweenEase e : {TweenEase::Linear, TweenEase::InBack, TweenEase::OutBack,
                        TweenEase::InOutBack, TweenEase::InOutSine}) {
        EXPECT_NEAR(Ease(e, 0), 0, 1e-6);
        EXPECT_NEAR(Ease(e, 1), 1, 1e-6);
    }
    // Back curves leave the 0 to 1 range on purpose, below 0 near the start or above 1 near the
    // end, so eased results must not be assumed to stay within it.
    EXPECT_LT(Ease(TweenEase::InBack, 0.3f), 0);
    EXPECT_GT(Ease(TweenEase::OutBack, 0.7f), 1);
    EXPECT_LT(Ease(TweenEase::InOutBack, 0.1f), 0);
    EXPECT_GT(Ease(TweenEase::InOutBack, 0.9f), 1);
    EXPECT_NEAR(Ease(TweenEase::InOutSine, 0.5f), 0.5f, 1e-6);
    // The sine curve is (1 - cos(pi * t)) / 2; at 0.25 that is (1 - 0.7071068) / 2 = 0.1464466.
    EXPECT_NEAR(Ease(TweenEase::InOutSine, 0.25f), 0.1464466f, 1e-6);
}

TEST_F(TweenTest, VectorAndRotationValueTweensInterpolateAndEndExactly) {
    Vec3 v(0);
    Quat q(1, 0, 0, 0);
    const Quat target = EulerDegrees({0, 90, 0});
    Tweener::Value(nullptr, Vec3(0), Vec3(2, 4, 6), 0.2f, [&](Vec3 x) { v = x; });
    Tweener::Value(nullptr, Quat(1, 0, 0, 0), target, 0.2f, [&](Quat x) { q = x; });
    engine.Frame();
    EXPECT_NEAR(glm::distance(v, Vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45, 0.01);
    engine.Frame();
    // Exact comparison: the last step must hand over the end value itself, with no rounding left
    // from interpolation.
    EXPECT_EQ(v, Vec3(2, 4, 6));
    EXPECT_EQ(q, target);
}

// While the game is paused every tween stands still, also one that ignores the time scale (a
// slow-motion ramp), except one set to run while paused (the interface's), which runs on real
// time.
TEST_F(TweenTest, WhileTheGameIsPausedOnlyTweensThatRunWhilePausedMove) {
    float game = 0, realTime = 0, interface = 0;
    Tweener::Value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { game = v; });
    Tweener::Value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) {
        realTime = v;
    }).SetIgnoreTimeScale(true);
    Tweener::Value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { interface = v; })
        .SetIgnoreTimeScale(true)
        .SetRunWhilePaused(true);
    engine.RunFrames(2);  // 0.2 s
    Time::SetPaused(true);
    engine.RunFrames(3);
    EXPECT_NEAR(game, 0.2f, 1e-5f);
    EXPECT_NEAR(realTime, 0.2f, 1e-5f);
    EXPECT_NEAR(interface, 0.5f, 1e-5f);
    Time::SetPaused(false);
    // Time spent paused is not made up afterwards: each tween gains just this frame's 0.1.
    engine.Frame();
    EXPECT_NEAR(game, 0.3f, 1e-5f);
    EXPECT_NEAR(realTime, 0.3f, 1e-5f);
    EXPECT_NEAR(interface, 0.6f, 1e-5f);
}

}  // namespace
}  // namespace skewer
