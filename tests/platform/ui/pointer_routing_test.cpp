// Pointer routing: which element a press lands on, when a button is clicked, and what the game
// still sees of the pointer.
#include <gtest/gtest.h>

#include "platform/ui/ui_tweens.h"
#include "tests/platform/ui/ui_fixture.h"

namespace skewer::test {
namespace {

using PointerRoutingTest = UiFixture;

TEST_F(PointerRoutingTest, PressAndReleaseOnAButtonClickItAndNeverReachTheGame) {
    SceneObject& root = MakeCanvas().object();
    int clicks = 0;
    MakeButton(root, {270, 480}, {200, 100}, clicks);
    pointer->Press({300, 500});
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_EQ(clicks, 0);  // a click needs the release
    pointer->MoveTo({310, 490});
    engine.Frame();
    EXPECT_FALSE(Input::GetPointer());
    pointer->Release();
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(clicks, 1);

    // The next press elsewhere is the game's again.
    pointer->Press({10, 10});
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, TheInterfaceRoutesThisFramesPointerHoweverTheServicesWereAdded) {
    // Input added after the interface: their places still read the pointer first.
    engine.RemoveService(input);
    engine.AddService(input);
    SceneObject& root = MakeCanvas().object();
    int clicks = 0;
    MakeButton(root, {270, 480}, {200, 100}, clicks);
    pointer->Press({300, 500});
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown()) << "taken in the frame it went down";
    pointer->Release();
    engine.Frame();
    EXPECT_EQ(clicks, 1) << "clicked in the frame of the release";
}

TEST_F(PointerRoutingTest, OnlyAPressAndReleaseOnTheSameLiveInteractableButtonClick) {
    enum class Change { None, NotInteractable, ComponentDisabled, ImageTakesNoHits, PanelHidden };
    struct Case {
        const char* name;
        Vec2 press, release;
        Change change;
        int clicks;
        bool gameSeesPress;
    };
    const Vec2 on(270, 480), off(20, 20);
    const Case cases[] = {
        {"on and on", on, on, Change::None, 1, false},
        {"slid off before the release", on, off, Change::None, 0, false},
        {"slid on from outside", off, on, Change::None, 0, true},
        {"not interactable: nothing, and still not the game's", on, on, Change::NotInteractable, 0,
         false},
        {"button component disabled", on, on, Change::ComponentDisabled, 0, false},
        {"image that takes no hits lets the press through", on, on, Change::ImageTakesNoHits, 0,
         true},
        {"inactive panel takes nothing", on, on, Change::PanelHidden, 0, true},
    };
    for (const Case& c : cases) {
        SceneObject& root = MakeCanvas(c.name).object();
        RectTransform& panel = MakeElement(root, {0, 0}, {540, 960}, "panel");
        panel.pivot = Vec2(0);
        int clicks = 0;
        Button& button = MakeButton(panel.object(), {270, 480}, {200, 100}, clicks);
        if (c.change == Change::NotInteractable) button.SetInteractable(false);
        if (c.change == Change::ComponentDisabled) button.SetEnabled(false);
        if (c.change == Change::ImageTakesNoHits)
            button.object().GetComponent<UiImage>()->raycastTarget = false;
        if (c.change == Change::PanelHidden) panel.object().SetActive(false);

        pointer->Press(c.press);
        engine.Frame();
        EXPECT_EQ(Input::GetPointerDown(), c.gameSeesPress) << c.name;
        pointer->MoveTo(c.release);
        pointer->Release();
        engine.Frame();
        EXPECT_EQ(Input::GetPointerUp(), c.gameSeesPress) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        DestroyImmediate(root);
    }
}

TEST_F(PointerRoutingTest, TheTopmostHitTakingImageGetsThePress) {
    Canvas& lower = MakeCanvas("lower");
    Canvas& upper = MakeCanvas("upper");
    int a = 0, b = 0, c = 0, d = 0;
    MakeButton(lower.object(), {100, 100}, {100, 100}, a);
    MakeButton(lower.object(), {120, 100}, {100, 100}, b);  // later sibling: drawn over a
    Tap({90, 100});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    // A label's image inside a button clicks the button.
    Button& outer = MakeButton(lower.object(), {400, 100}, {200, 100}, c);
    MakeElement(outer.object(), {100, 50}, {50, 50}).object().AddComponent<UiImage>();
    Tap({400, 100});
    EXPECT_EQ(c, 1);

    // A canvas sorted higher wins even when it was made later... and made earlier.
    MakeButton(upper.object(), {100, 100}, {100, 100}, d);
    Tap({120, 100});
    EXPECT_EQ(d, 1);
    upper.sortingOrder = -1;
    Tap({120, 100});
    EXPECT_EQ(d, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(PointerRoutingTest, AFadeImageBlocksPressesOnlyWhileOpaqueEnough) {
    SceneObject& root = MakeCanvas().object();
    int clicks = 0;
    MakeButton(root, {270, 480}, {200, 100}, clicks);
    RectTransform& fade = MakeElement(root, {0, 0}, {0, 0}, "fade");
    fade.anchorMax = Vec2(1);
    fade.pivot = Vec2(0);
    auto& image = fade.object().AddComponent<UiImage>();
    image.color = {0.2f, 0.3f, 0.4f, 0};
    image.minHitAlpha = 0.1f;

    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    UiTweens::Fade(image, 1, 0.4f);
    engine.RunFrames(3);  // alpha 0.15: opaque enough
    EXPECT_NEAR(image.color.a, 0.15f, 1e-5);
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    pointer->Press({5, 5});
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown());  // the game is blocked too
    pointer->Release();
    engine.RunFrames(20);
    EXPECT_EQ(image.color, (Color{0.2f, 0.3f, 0.4f, 1}));  // the fade kept the colour
}

TEST_F(PointerRoutingTest, ATapWithinOneFrameClicksAndAHeldButtonShowsItIsPressed) {
    SceneObject& root = MakeCanvas().object();
    int clicks = 0;
    Button& button = MakeButton(root, {270, 480}, {200, 100}, clicks);
    pointer->Press({270, 480});
    pointer->Release();
    engine.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_FALSE(Input::GetPointerUp());

    const Color normal = button.targetGraphic->drawColor();
    pointer->Press({270, 480});
    engine.Frame();
    EXPECT_TRUE(button.pressed());
    EXPECT_NE(button.targetGraphic->drawColor(), normal);
    // Released and pressed again between two frames: a click, and the button held again.
    pointer->Release();
    pointer->Press({270, 480});
    engine.Frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(button.pressed());
    EXPECT_FALSE(Input::GetPointer());
    pointer->Release();
    engine.Frame();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(button.targetGraphic->drawColor(), normal);
}

// When play becomes live with a finger down that a screen took, the finger is handed over to the
// game: the game sees it pressed in the next frame, then held and moved and released, and the
// button it went down on never hears of it again.
TEST_F(PointerRoutingTest, AFingerHandedOverIsTheGamesAndClicksNothing) {
    SceneObject& root = MakeCanvas().object();
    int clicks = 0;
    MakeButton(root, {270, 480}, {200, 100}, clicks);
    pointer->Press({300, 500});
    engine.Frame();
    ASSERT_FALSE(Input::GetPointer()) << "taken by the button";
    Input::Current()->HandOverHeldFinger();
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown()) << "pressed anew for the game";
    EXPECT_TRUE(Input::GetPointer());
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown()) << "one press edge";
    EXPECT_TRUE(Input::GetPointer());
    pointer->MoveTo({320, 480});
    engine.Frame();
    EXPECT_EQ(Input::pointerPosition(), Vec2(320, 480));
    pointer->Release();
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerUp()) << "the release is the game's";
    EXPECT_EQ(clicks, 0) << "the button never hears of it";

    // A finger lifted before the hand-over takes effect hands over nothing.
    pointer->Press({300, 500});
    engine.Frame();
    Input::Current()->HandOverHeldFinger();
    pointer->Release();
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(clicks, 1) << "an ordinary click";
}

}  // namespace
}  // namespace skewer::test
