// Drag control: normalised deltas, mapped axes, clamping into the area, marker-driven areas.
#include "input_camera/infinity_control.h"

#include "pointer_fixture.h"

namespace skewer {
namespace {

using Axis = InfinityControl::Axis;
using Plane = InfinityControl::Plane;

// Feeds scripted pointer presses, moves and releases to a drag control and checks the per-frame
// delta and the position that come out. A delta is the pixels moved since the previous frame
// divided by the screen width; it is then scaled by the sensitivity, turned into world directions
// by the two mapping axes and held inside the clamp area. The control follows a hold only if it
// saw the press itself, so most tests run one frame before pressing. Loops over several cases
// destroy their control at the end of each pass, which keeps one case's drag from reaching the
// next.
class InfinityControlTest : public PointerFixture {
  protected:
    InfinityControl& MakeControl(Vec3 at = Vec3(0)) {
        SceneObject& o = CreateObject("drag");
        // Must come before the component is added, since the clamp area is laid around the place
        // where the object stood at that moment. The plane test moves its object before the first
        // frame and still gets an area around (10, 20, 30).
        o.transform().SetPosition(at);
        return o.AddComponent<InfinityControl>();
    }
};

void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(InfinityControlTest, PressAndReleaseInPlaceMovesNothing) {
    InfinityControl& c = MakeControl({1, 2, 3});
    pointer->Press({400, 100});
    engine.Frame();
    EXPECT_EQ(c.mouseDeltaPos, Vec3(0));  // the press frame has no delta
    engine.Frame();                       // resting finger
    EXPECT_EQ(c.mouseDeltaPos, Vec3(0));
    pointer->Release();
    engine.Frame();
    EXPECT_EQ(c.mouseDeltaPos, Vec3(0));
    EXPECT_EQ(c.transform().position(), Vec3(1, 2, 3));
}

TEST_F(InfinityControlTest, FullScreenWidthDragMovesBySensitivityOnAnyScreenAndFrameCount) {
    for (int width : {1000, 2000}) {
        // However the drag is split, the parts must add up: 1000 pixels over 40 frames are 25 per
        // frame, 0.025 x 0.55 = 0.01375 units each, and 0.55 in total.
        for (int frames : {1, 7, 40}) {
            Screen::SetSize(width, 300);
            InfinityControl& c = MakeControl();
            engine.Frame();  // started
            Drag({10, 50}, {static_cast<float>(width), 0}, frames);
            EXPECT_NEAR(c.transform().position().x, 0.55f, 1e-4)
                << "width " << width << ", frames " << frames;
            EXPECT_EQ(c.mouseDeltaPos, Vec3(0));  // zero after the release
            DestroyImmediate(c.object());
        }
    }
}

TEST_F(InfinityControlTest, DeltaIsPerFrameMovementOverScreenWidthOnBothAxes) {
    InfinityControl& c = MakeControl();
    // Separates the two outputs: the delta is still reported while the position must stay at zero.
    c.dontMove = true;
    engine.Frame();
    pointer->Press({100, 100});
    engine.Frame();
    pointer->MoveTo({150, 100});
    engine.Frame();
    EXPECT_NEAR(c.mouseDeltaPos.x, 0.05f, 1e-6);
    const float horizontal = glm::length(c.mouseDeltaPos);
    pointer->MoveTo({150, 150});  // the same 50 pixels, vertically: divided by the width too
    engine.Frame();
    EXPECT_NEAR(c.mouseDeltaPos.y, 0.05f, 1e-6);
    EXPECT_NEAR(glm::length(c.mouseDeltaPos), horizontal, 1e-6);
    engine.Frame();  // resting: between consecutive frames, not since the press
    EXPECT_EQ(c.mouseDeltaPos, Vec3(0));
    // These last 10 pixels arrive together with the release and are dropped rather than reported
    // as 0.01.
    pointer->MoveTo({160, 150});
    pointer->Release();
    engine.Frame();  // after the release the delta is zero in that same frame
    EXPECT_EQ(c.mouseDeltaPos, Vec3(0));
    EXPECT_EQ(c.transform().position(), Vec3(0));
}

TEST_F(InfinityControlTest, MappingAxesChooseTheWorldDirection) {
    struct Case {
        Axis xAxis, yAxis;
        Vec2 drag;  // pixels
        Vec3 expected;
    };
    // Screen width 1000, sensitivity 1: 500 pixels move half a unit.
    const Case cases[] = {
        {Axis::X, Axis::X, {500, 0}, {0.5f, 0, 0}},
        {Axis::minusZ, Axis::X, {500, 0}, {0, 0, -0.5f}},
        {Axis::Y, Axis::Z, {500, 250}, {0, 0.5f, 0.25f}},
        {Axis::minusX, Axis::minusY, {-500, -500}, {0.5f, 0.5f, 0}},
        {Axis::None, Axis::Z, {500, 100}, {0, 0, 0.1f}},
        {Axis::X, Axis::X, {200, 100}, {0.3f, 0, 0}},  // both pointer axes along x add up
    };
    for (const Case& k : cases) {
        InfinityControl& c = MakeControl();
        c.sensitivity = 1;
        c.mouseXMappingAxis = k.xAxis;
        c.mouseYMappingAxis = k.yAxis;
        engine.Frame();
        Drag({500, 250}, k.drag, 5);
        ExpectVec(c.transform().position(), k.expected);
        DestroyImmediate(c.object());
    }
    // Values outside the enumeration map to no direction, so a bad setting gives no movement.
    EXPECT_EQ(InfinityControl::GetVector(static_cast<Axis>(9)), Vec3(0));
    EXPECT_EQ(InfinityControl::GetVector(static_cast<Axis>(-1)), Vec3(0));
}

TEST_F(InfinityControlTest, DontMoveStillClampsTheObject) {
    InfinityControl& c = MakeControl({0, 0, 0});
    c.dontMove = true;
    c.clampInArea = true;
    c.movementPlane = Plane::X;
    c.minClampVector = {-1, 0};
    c.maxClampVector = {1, 0};
    engine.Frame();
    // Moved after the start, so the area is still -1 to 1 around x 0. Plane X pulls x back to 1
    // and leaves 7 and 9 as they are.
    c.transform().SetPosition({5, 7, 9});  // pushed out by something else
    pointer->Press({0, 0});
    engine.Frame();
    pointer->MoveTo({300, 0});
    engine.Frame();
    EXPECT_NEAR(c.mouseDeltaPos.x, 0.3f, 1e-6);
    EXPECT_EQ(c.transform().position(), Vec3(1, 7, 9));
}

TEST_F(InfinityControlTest, ClampKeepsTheAreaAroundTheStartAndLeavesOtherAxesFree) {
    InfinityControl& c = MakeControl({1, 3, 1});
    // 3000 pixels are three screen widths, or 30 units at this sensitivity, far more than the area
    // is wide.
    c.sensitivity = 10;
    c.clampInArea = true;
    c.movementPlane = Plane::XZ;
    c.minClampVector = {-2, 0};
    c.maxClampVector = {2, 5};
    c.mouseXMappingAxis = Axis::X;
    c.mouseYMappingAxis = Axis::Y;
    engine.Frame();
    Drag({0, 0}, {3000, 2000}, 10);                         // far beyond the area in x, and up in y
    EXPECT_EQ(c.transform().position().x, 3);               // initial 1 + max 2
    EXPECT_NEAR(c.transform().position().y, 3 + 20, 1e-3);  // not bounded by XZ
    EXPECT_EQ(c.transform().position().z, 1);
    // The upward drag now pushes z down by 20 units. The lower bound has no slack there, so z
    // stays at 1, and y keeps the 23 from the first drag.
    c.mouseYMappingAxis = Axis::minusZ;
    Drag({0, 0}, {-3000, 2000}, 10);
    ExpectVec(c.transform().position(), {-1, 23, 1});  // z min is initial 1 + 0
}

TEST_F(InfinityControlTest, EveryPlaneBoundsOnlyItsOwnCoordinates) {
    struct Case {
        Plane plane;
        Vec3 expected;
    };
    // Start at (10, 20, 30); area offsets min (-1, -2), max (1, 2); pushed to (50, 50, 50).
    const Case cases[] = {
        {Plane::X, {11, 50, 50}},  {Plane::Y, {50, 21, 50}},  {Plane::Z, {50, 50, 31}},
        {Plane::XY, {11, 22, 50}}, {Plane::XZ, {11, 50, 32}}, {Plane::YZ, {50, 21, 32}},
    };
    for (const Case& k : cases) {
        InfinityControl& c = MakeControl({10, 20, 30});
        c.clampInArea = true;
        c.movementPlane = k.plane;
        c.minClampVector = {-1, -2};
        c.maxClampVector = {1, 2};
        c.transform().SetPosition({50, 50, 50});
        engine.Frame();  // clamps with no pointer activity
        ExpectVec(c.transform().position(), k.expected);
        // Below the area on the bounded axes, and zero on the free ones because worldMinClampVec
        // is expected to hold zero there; this lets one comparison cover all three coordinates.
        c.transform().SetPosition({0, 0, 0});
        engine.Frame();
        ExpectVec(c.transform().position(), c.worldMinClampVec());
        DestroyImmediate(c.object());
    }
}

TEST_F(InfinityControlTest, MarkerTransformsGiveAbsoluteAreaThatFollowsThem) {
    SceneObject& bl = CreateObject("bottomLeft");
    SceneObject& tr = CreateObject("topRight");
    bl.transform().SetPosition({-3, 0, 2});
    tr.transform().SetPosition({3, 0, 8});
    InfinityControl& c = MakeControl({5, 1, 5});  // initialPos ignored with markers
    c.clampInArea = true;
    c.useClampTransforms = true;
    c.movementPlane = Plane::XZ;
    c.bottomLeft = bl.transform();
    c.topRight = tr.transform();
    c.transform().SetPosition({9, 1, 9});
    engine.Frame();
    // The markers already give world coordinates, so a start position added on top would shift the
    // area by (5, 1, 5).
    EXPECT_EQ(c.initialPos, Vec3(0));
    // In the XZ plane the second component comes from the marker's z, not its y.
    EXPECT_EQ(c.minClampVector, Vec2(-3, 2));
    EXPECT_EQ(c.maxClampVector, Vec2(3, 8));
    EXPECT_EQ(c.transform().position(), Vec3(3, 1, 8));
    // The markers are read again while running, so moving one changes the bounds without touching
    // the control.
    tr.transform().SetPosition({6, 0, 8.5f});  // widen
    c.transform().SetPosition({9, 1, 9});
    engine.Frame();
    EXPECT_EQ(c.transform().position(), Vec3(6, 1, 8.5f));
    tr.transform().SetPosition({1, 0, 4});  // narrow
    // The object has not moved itself; the shrinking area alone drags it from (6, 1, 8.5) to (1,
    // 1, 4).
    engine.Frame();
    EXPECT_EQ(c.transform().position(), Vec3(1, 1, 4));
}

TEST_F(InfinityControlTest, APressFromBeforeTheControlExistedIsNotSeen) {
    // The press edge passes before the control is added. The pointer is still down later, but
    // being down is not enough to start steering.
    pointer->Press({0, 0});
    engine.Frame();
    InfinityControl& c = MakeControl();
    pointer->MoveTo({500, 0});
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(c.transform().position(), Vec3(0));
    EXPECT_EQ(c.mouseDeltaPos, Vec3(0));
}

TEST_F(InfinityControlTest, APressHeldWhileDisabledIsNotSeenAfterEnabling) {
    struct Case {
        const char* pause;
        void (*set)(InfinityControl&, bool on);
    };
    // Both ways of pausing must end the hold, so each runs through the same steps.
    const Case cases[] = {
        {"component disabled", [](InfinityControl& c, bool on) { c.SetEnabled(on); }},
        {"object deactivated", [](InfinityControl& c, bool on) { c.object().SetActive(on); }},
    };
    for (const Case& k : cases) {
        InfinityControl& c = MakeControl();
        engine.Frame();
        pointer->Press({100, 0});
        engine.Frame();
        pointer->MoveTo({200, 0});
        engine.Frame();
        ASSERT_NEAR(c.transform().position().x, 0.055f, 1e-6) << k.pause;
        k.set(c, false);
        // Checked before another frame runs: the delta has to be cleared by the pause itself,
        // because a paused control gets no step in which to do it.
        EXPECT_EQ(c.mouseDeltaPos, Vec3(0)) << k.pause << ": a paused control gives no steering";
        pointer->MoveTo({900, 0});  // travel while paused
        engine.Frame();
        k.set(c, true);
        engine.Frame();
        // The pointer has been down the whole time, yet these 50 pixels are ignored; the hold was
        // lost with the pause and only a new press restores it.
        pointer->MoveTo({950, 0});
        engine.Frame();
        EXPECT_NEAR(c.transform().position().x, 0.055f, 1e-6) << k.pause;
        EXPECT_EQ(c.mouseDeltaPos, Vec3(0)) << k.pause;
        pointer->Release();
        engine.Frame();
        pointer->Press({950, 0});  // the next press steers again
        engine.Frame();
        pointer->MoveTo({1050, 0});
        engine.Frame();
        // The two steering moves of 100 pixels add up, 0.055 + 0.055; neither the 700 pixels
        // travelled while paused nor the 50 after it may appear.
        EXPECT_NEAR(c.transform().position().x, 0.11f, 1e-6) << k.pause;
        // Ends the hold so that the next case starts with the pointer up.
        pointer->Release();
        engine.Frame();
        DestroyImmediate(c.object());
    }
}

TEST_F(InfinityControlTest, TheLastEdgeOfAFrameDecidesWhetherTheNewHoldSteers) {
    struct Case {
        const char* edges;  // in one frame: R releases, P presses at x 600
        bool heldBefore;    // held at x 100 and steering before that frame
        bool steers;
    };
    const Case cases[] = {
        {"RP", true, true},   {"RPRP", true, true}, {"RPR", true, false},
        {"PR", false, false}, {"PRP", false, true},
    };
    for (const Case& k : cases) {
        InfinityControl& c = MakeControl();
        engine.Frame();
        if (k.heldBefore) {
            pointer->Press({0, 0});
            engine.Frame();
            pointer->MoveTo({100, 0});
            engine.Frame();
        }
        // 0.055 when the case was steering already, otherwise 0, so the later checks measure only
        // what the edges caused.
        const float before = c.transform().position().x;
        for (const char* e = k.edges; *e; ++e) {
            if (*e == 'R') pointer->Release();
            if (*e == 'P') pointer->Press({600, 0});
        }
        engine.Frame();
        // With "RP" the pointer jumps from 100 to 600 within the frame. Measured from the old
        // hold, that would move the object by 0.5 x 0.55 = 0.275.
        EXPECT_EQ(c.transform().position().x, before)
            << k.edges << ": the edge frame moves nothing";
        pointer->MoveTo({700, 0});
        engine.Frame();
        // A steering hold moves from the new press point: 100 pixels, a tenth of the width.
        EXPECT_NEAR(c.mouseDeltaPos.x, k.steers ? 0.1f : 0, 1e-6) << k.edges;
        EXPECT_NEAR(c.transform().position().x, before + (k.steers ? 0.055f : 0), 1e-6) << k.edges;
        pointer->Release();
        engine.Frame();
        DestroyImmediate(c.object());
    }
}

TEST_F(InfinityControlTest, RandomPositionsStayInTheReducedArea) {
    InfinityControl& c = MakeControl({10, 1, 20});
    c.minClampVector = {-4, -2};
    c.maxClampVector = {4, 6};
    struct Case {
        Plane plane;
        Vec3 lo, hi;
    };
    // Factor 0.5: XZ cuts a quarter of the span from each side; XY and YZ scale the offsets.
    const Case cases[] = {
        {Plane::XZ, {8, 1, 20}, {12, 1, 24}},
        {Plane::XY, {8, -0, 20}, {12, 4, 20}},
        {Plane::YZ, {10, -1, 19}, {10, 3, 23}},
        {Plane::X, {6, 1, 20}, {6, 1, 20}},  // no draw: 0 clamped into x 6..14
    };
    for (const Case& k : cases) {
        c.movementPlane = k.plane;
        // Start inverted, so the first draw replaces both limits.
        Vec3 seenLo(1e9f), seenHi(-1e9f);
        // Enough draws that evenly spread values leave a tenth of the range untouched only with
        // negligible probability, which keeps the coverage check below stable.
        for (int n = 0; n < 400; ++n) {
            const Vec3 p = c.GetRandomPositionInClampedArea(0.5f);
            seenLo = glm::min(seenLo, p);
            seenHi = glm::max(seenHi, p);
        }
        // An axis the plane does not vary has equal limits, so these checks pin it to a single
        // value and the coverage check then asks for nothing.
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(seenLo[a], k.lo[a] - 1e-4f) << "plane " << static_cast<int>(k.plane);
            EXPECT_LE(seenHi[a], k.hi[a] + 1e-4f) << "plane " << static_cast<int>(k.plane);
            // The draws cover most of the range.
            EXPECT_LE(seenHi[a] - seenLo[a], k.hi[a] - k.lo[a] + 1e-4f);
            EXPECT_GE(seenHi[a] - seenLo[a], (k.hi[a] - k.lo[a]) * 0.9f);
        }
    }
}

}  // namespace
}  // namespace skewer
