// HUD widgets: the button pulse with its pause and resume, the frame-rate label in real time, the
// finger picture, and the toggle pictures' resource.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "tests/platform/ui/ui_fixture.h"
#include "ui/button_animator.h"
#include "ui/finger_visualiser.h"
#include "ui/fps_text.h"
#include "ui/game_assets.h"

namespace skewer::test {
namespace {

using HudWidgetsTest = UiFixture;

TEST_F(HudWidgetsTest, APulseRunsBetweenTheScaleAndItsFactorAndPausesWhileDisabled) {
    SceneObject& o = MakeElement(MakeCanvas().object(), {100, 100}, {50, 50}).object();
    o.transform().SetLocalScale({2, 2, 1});
    auto& pulse = o.AddComponent<ButtonAnimator>();
    EXPECT_EQ(pulse.tweenid, 0u);
    engine.RunFrames(20);  // 0.4 s: half way down
    EXPECT_NE(pulse.tweenid, 0u);
    EXPECT_EQ(pulse.originalScale, Vec3(2, 2, 1));
    EXPECT_NEAR(o.transform().localScale().x, 1.8f, 1e-4);
    engine.RunFrames(20);
    EXPECT_NEAR(glm::distance(o.transform().localScale(), Vec3(1.6f, 1.6f, 0.8f)), 0, 1e-4);

    engine.RunFrames(10);
    const Vec3 paused = o.transform().localScale();
    pulse.SetEnabled(false);
    engine.RunFrames(15);
    EXPECT_EQ(o.transform().localScale(), paused);
    pulse.SetEnabled(true);
    engine.RunFrames(30);  // on from where it stopped: back at full size 0.8 s after the turn
    EXPECT_NEAR(glm::distance(o.transform().localScale(), Vec3(2, 2, 1)), 0, 1e-4);
}

// Every scene reload cancels every tween; a button of the lasting user interface still pulses
// whenever it shows: hidden at the reload and shown after it, or shown throughout.
TEST_F(HudWidgetsTest, AButtonPulsesWheneverItShowsAfterAReload) {
    for (const bool hiddenAtTheReload : {true, false}) {
        SCOPED_TRACE(hiddenAtTheReload);
        SceneObject& o = MakeElement(MakeCanvas().object(), {100, 100}, {200, 50}).object();
        o.transform().SetLocalScale({2, 2, 1});
        o.AddComponent<ButtonAnimator>();
        engine.RunFrames(10);
        if (hiddenAtTheReload) o.SetActive(false);
        Tweener::CancelAll();  // what a reload does
        if (hiddenAtTheReload) {
            engine.RunFrames(5);
            o.SetActive(true);
        }
        engine.Frame();
        const Vec3 shown = o.transform().localScale();
        EXPECT_NEAR(glm::distance(shown, Vec3(2, 2, 1)), 0, 0.02f) << "from its own scale";
        engine.RunFrames(20);
        EXPECT_LT(o.transform().localScale().x, shown.x - 0.1f) << "pulsing again";
        engine.RunFrames(60);
        EXPECT_GE(o.transform().localScale().x, 1.6f - 1e-4f);
        EXPECT_LE(o.transform().localScale().x, 2 + 1e-4f);
        DestroyImmediate(o);
    }
}

TEST_F(HudWidgetsTest, TheFrameRateLabelShowsOneRealFrameOncePerRealSecond) {
    engine.SetFixedFrameTime(0);
    Time::SetTimeScale(0.1f);
    SceneObject& o = MakeElement(MakeCanvas().object(), {100, 100}, {200, 50}).object();
    auto& label = o.AddComponent<Text>();
    o.AddComponent<FPSText>().fpsText = label;
    engine.Frame(1 / 50.0f);
    EXPECT_EQ(label.text, "FPS : 50");
    for (int i = 0; i < 20; ++i) engine.Frame(1 / 25.0f);  // 0.8 s of real time
    EXPECT_EQ(label.text, "FPS : 50");
    for (int i = 0; i < 6; ++i) engine.Frame(1 / 25.0f);
    EXPECT_EQ(label.text, "FPS : 25");

    // Deactivated, the routine ends and does not come back.
    o.SetActive(false);
    o.SetActive(true);
    for (int i = 0; i < 60; ++i) engine.Frame(1 / 40.0f);
    EXPECT_EQ(label.text, "FPS : 25");
    Time::SetTimeScale(1);
}

TEST_F(HudWidgetsTest, TheFingerPictureShowsFollowsAndHidesWithTheFinger) {
    Screen::SetSize(1080, 1920);
    Canvas& canvas = MakeCanvas();
    int clicks = 0;
    MakeButton(canvas.object(), {270, 480}, {200, 100}, clicks);
    SceneObject& o = MakeElement(canvas.object(), {0, 0}, {40, 40}, "finger").object();
    o.AddComponent<UiImage>();
    auto& finger = o.AddComponent<FingerVisualiser>();
    finger.canvas = canvas;
    engine.Frame();
    EXPECT_EQ(finger.img->color.a, 0);
    EXPECT_FALSE(finger.img->raycastTarget);

    pointer->Press({540, 960});  // on the button: shown all the same
    engine.Frame();
    EXPECT_EQ(finger.img->color.a, 1);
    EXPECT_EQ(Vec2(o.GetComponent<RectTransform>()->position()), Vec2(540, 960));
    pointer->MoveTo({300, 200});
    engine.Frame();
    EXPECT_EQ(Vec2(o.GetComponent<RectTransform>()->position()), Vec2(300, 200));
    pointer->Release();
    engine.Frame();
    EXPECT_EQ(finger.img->color.a, 0);
    EXPECT_EQ(clicks, 0);  // released off the button

    pointer->Press({10, 10});
    pointer->Release();
    engine.Frame();
    EXPECT_EQ(finger.img->color.a, 0);
}

TEST_F(HudWidgetsTest, TheTogglePicturesLoadOnFirstUseAndAgainAfterTheirCopyIsGone) {
    int builds = 0;
    Resources::Register(GameAssets::kResourceName, [&builds](SceneObject& root) {
        ++builds;
        root.AddComponent<GameAssets>().musicOnSprite.pixelsPerUnit = 3;
    });
    GameAssets* first = GameAssets::i();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->musicOnSprite.pixelsPerUnit, 3);
    EXPECT_EQ(GameAssets::i(), first);
    DestroyImmediate(first->object());
    GameAssets* second = GameAssets::i();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(GameAssets::_i.id(), ObjectId{});
    EXPECT_EQ(builds, 1);  // the template is built once; copies are made from it
    DestroyImmediate(second->object());
}

}  // namespace
}  // namespace skewer::test
