// Tap and drag classification, in fractions of the screen width.
#include "input_camera/input_hub.h"

#include "pointer_fixture.h"

namespace skewer {
namespace {

class InputHubTest : public PointerFixture {
  protected:
    InputHubTest() {
        hub = &CreateObject("hub").AddComponent<InputHub>();
        engine.Frame();  // started
    }
    /// Pointer x in pixels for a fraction of the screen width, from a fixed origin.
    float X(float fraction) const { return 100 + fraction * static_cast<float>(Screen::width()); }

    InputHub* hub = nullptr;
};

TEST_F(InputHubTest, TapPulsesForTheReleaseFrameOnly) {
    pointer->Press({X(0), 50});
    engine.Frame();
    EXPECT_FALSE(InputHub::GotTap);
    EXPECT_FALSE(InputHub::GotDrag);
    engine.RunFrames(120);  // a long, still press is still a tap
    pointer->Release();
    engine.Frame();
    EXPECT_TRUE(InputHub::GotTap);
    engine.Frame();
    EXPECT_FALSE(InputHub::GotTap);
}

TEST_F(InputHubTest, ReleaseDistanceDecidesTheTapOnAnyScreenWidth) {
    struct Case {
        float releaseAt;  // fraction of the screen width from the press point
        bool tap;
    };
    for (int width : {1000, 2000}) {
        Screen::SetSize(width, 400);
        for (const Case& c :
             {Case{0.0f, true}, Case{0.04f, true}, Case{0.05f, false}, Case{0.2f, false}}) {
            pointer->Press({X(0), 50});
            engine.Frame();
            pointer->MoveTo({X(c.releaseAt), 50});
            pointer->Release();
            engine.Frame();  // moved and released in one frame: the release point decides
            EXPECT_EQ(InputHub::GotTap, c.tap) << "width " << width << " at " << c.releaseAt;
            engine.Frame();
        }
    }
}

TEST_F(InputHubTest, WanderingTooFarCancelsTheTapEvenWhenComingBack) {
    pointer->Press({X(0), 50});
    engine.Frame();
    pointer->MoveTo({X(0.1f), 50});
    engine.Frame();
    pointer->MoveTo({X(0), 50});
    engine.Frame();
    pointer->Release();
    engine.Frame();
    EXPECT_FALSE(InputHub::GotTap);
    // The next press starts afresh.
    pointer->Press({X(0), 50});
    engine.Frame();
    pointer->Release();
    engine.Frame();
    EXPECT_TRUE(InputHub::GotTap);
}

TEST_F(InputHubTest, DragNeedsEnoughMovementPerFrameOnAnyScreenWidth) {
    for (int width : {1000, 2000}) {
        Screen::SetSize(width, 400);
        for (float step : {0.01f, 0.03f}) {
            pointer->Press({X(0), 50});
            engine.Frame();
            EXPECT_FALSE(InputHub::GotDrag);
            for (int f = 1; f <= 5; ++f) {
                pointer->MoveTo({X(step * f), 50});
                engine.Frame();
                EXPECT_EQ(InputHub::GotDrag, step > 0.02f) << "width " << width;
            }
            engine.Frame();  // resting finger
            EXPECT_FALSE(InputHub::GotDrag);
            pointer->Release();
            engine.Frame();
            EXPECT_FALSE(InputHub::GotDrag);
            EXPECT_FALSE(InputHub::GotTap);  // moved 5 % or more away
            engine.Frame();
        }
    }
}

TEST_F(InputHubTest, TheEdgesOfOneFrameCountInTheirOrder) {
    struct Case {
        const char* edges;  // in one frame: P presses, R releases
        bool heldBefore;    // held (and moved 10 % away) before that frame
        bool tap;
    };
    const Case cases[] = {
        {"PR", false, true},  // a click shorter than one frame
        {"RPR", true, true},  // the last click of the frame was short
        {"RP", true, false},  // ends with the finger down: a new press
        {"PRP", false, false},
    };
    for (const Case& k : cases) {
        if (k.heldBefore) {
            pointer->Press({X(0), 50});
            engine.Frame();
            pointer->MoveTo({X(0.1f), 50});
            engine.Frame();
        }
        for (const char* e = k.edges; *e; ++e) {
            if (*e == 'P') pointer->Press({X(0.3f), 50});
            if (*e == 'R') pointer->Release();
        }
        engine.Frame();
        EXPECT_EQ(InputHub::GotTap, k.tap) << k.edges;
        EXPECT_FALSE(InputHub::GotDrag) << k.edges;
        engine.Frame();
        EXPECT_FALSE(InputHub::GotTap) << k.edges << ": one frame only";
        // A press that ends the frame counts from its own press point.
        pointer->Release();
        engine.Frame();
        EXPECT_EQ(InputHub::GotTap, !k.tap) << k.edges;
        engine.Frame();
    }
}

TEST_F(InputHubTest, DestroyingTheHubClearsTheFlags) {
    struct Case {
        const char* raised;
        float move;  // fraction of the screen width moved in the frame before the destruction
        bool release;
    };
    for (const Case& k : {Case{"tap", 0, true}, Case{"drag", 0.1f, false}}) {
        if (!InputHub::i) CreateObject("hub").AddComponent<InputHub>();
        pointer->Press({X(0), 50});
        engine.Frame();
        pointer->MoveTo({X(k.move), 50});
        if (k.release) pointer->Release();
        engine.Frame();
        ASSERT_TRUE(InputHub::GotTap || InputHub::GotDrag) << k.raised;
        DestroyImmediate(InputHub::i->object());  // as a scene switch after this frame's step
        EXPECT_FALSE(InputHub::GotTap) << k.raised;
        EXPECT_FALSE(InputHub::GotDrag) << k.raised;
        if (!k.release) pointer->Release();
        engine.Frame();
    }
}

TEST_F(InputHubTest, ASecondHubRemovesItsOwnObjectAndLeavesTheFlags) {
    pointer->Press({X(0), 50});
    engine.Frame();
    SceneObject& second = CreateObject("second");
    second.AddComponent<InputHub>();
    Ref<SceneObject> secondRef = second;
    pointer->Release();
    engine.Frame();  // the first hub reports a tap in the frame the second goes
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(InputHub::i.get(), hub);
    EXPECT_TRUE(InputHub::GotTap);
    // Once the first is gone, a new one registers.
    Destroy(hub->object());
    engine.Frame();
    InputHub& third = CreateObject("third").AddComponent<InputHub>();
    EXPECT_EQ(InputHub::i.get(), &third);
}

}  // namespace
}  // namespace skewer
