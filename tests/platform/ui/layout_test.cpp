// Canvas scaling, rect-transform layout, world positions and the screen-to-local conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/rect_transform_utility.h"
#include "tests/platform/ui/ui_fixture.h"

namespace skewer::test {
namespace {

using LayoutTest = UiFixture;

// The screen box of a node's rectangle.
Rect ScreenBox(const UiNode& n) {
    // Both corners go through the node's own mapping, so the box includes every scale above it.
    // Two opposite corners are enough only while the element is turned by multiples of 90 degrees;
    // at other angles they no longer span the quad.
    const Vec2 a = n.ToScreen({n.local.x, n.local.y});
    const Vec2 b = n.ToScreen({n.local.x + n.local.width, n.local.y + n.local.height});
    // A mirrored or turned element can swap the corners, so min and abs keep the box's origin at
    // the lower-left and its size positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Finds the node by the address of its RectTransform, so elements with equal names are no problem.
// A miss is recorded as a failure but doesn't stop the test: the first node is returned to have
// something to refer to, which needs a canvas with at least one node.
const UiNode& NodeOf(const Canvas& canvas, const RectTransform& rt) {
    for (const UiNode& n : canvas.nodes())
        if (n.rect == &rt) return n;
    ADD_FAILURE() << "no node for " << rt.object().name();
    return canvas.nodes()[0];
}

// The scale is the smaller of the two window-to-reference ratios, so the 540 x 960 reference fits
// both ways and the spare room goes to the other axis. At 2000 x 100 it is 100 / 960, about 0.104,
// which leaves the canvas 960 units high and 19200 wide.
TEST_F(LayoutTest, EveryWindowFromTinyToWideShowsTheWholeReferenceArea) {
    Canvas& canvas = MakeCanvas();
    SceneObject& root = canvas.object();
    RectTransform& panel = MakeElement(root, {0, 0}, {0, 0}, "panel");
    // MakeElement puts both anchors at the lower-left corner, so raising anchorMax to (1, 1)
    // stretches the panel over the canvas; its zero sizeDelta then adds no margin.
    panel.anchorMax = Vec2(1);
    panel.pivot = Vec2(0.5f);
    // One element in each corner, inset by 10 units, and one in the middle of the reference.
    std::vector<RectTransform*> placed;
    for (Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        // The offset points inwards from whichever corner is used: (10, 10) for corner (0, 0) and
        // (-10, -10) for (1, 1). With the pivot on the same corner, that corner of the element
        // ends up exactly 10 units from both edges.
        RectTransform& e = MakeElement(panel.object(), (Vec2(0.5f) - corner) * 20.0f, {200, 80});
        e.anchorMin = e.anchorMax = e.pivot = corner;
        placed.push_back(&e);
    }
    // As large as the reference itself, this is the tightest case: it touches two opposite window
    // edges at any size and all four at 540 x 960. It is centred because the default pivot is the
    // middle.
    RectTransform& middle = MakeElement(root, {0, 0}, {540, 960}, "middle");
    middle.anchorMin = middle.anchorMax = Vec2(0.5f);
    placed.push_back(&middle);

    struct Size {
        int w, h;
    };
    for (Size s : {Size{540, 960}, Size{1080, 1920}, Size{960, 540}, Size{64, 64}, Size{300, 1200},
                   Size{2000, 100}}) {
        Screen::SetSize(s.w, s.h);
        const float expected = std::min(s.w / 540.0f, s.h / 960.0f);
        // Checked before Layout(), so the factor has to follow the screen size without one.
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), expected) << s.w << " x " << s.h;
        // The nodes hold the result of the last layout, so it must run again after each size
        // change before ScreenBox reads them.
        canvas.Layout();
        const Rect full = ScreenBox(NodeOf(canvas, panel));
        EXPECT_NEAR(full.x, 0, 1e-3) << s.w << " x " << s.h;
        EXPECT_NEAR(full.y, 0, 1e-3);
        EXPECT_NEAR(full.width, s.w, 1e-2);
        EXPECT_NEAR(full.height, s.h, 1e-2);
        for (const RectTransform* e : placed) {
            const Rect b = ScreenBox(NodeOf(canvas, *e));
            // The small allowance is for float rounding, since the middle element lies right on
            // the window's edges.
            EXPECT_GE(b.x, -1e-2) << s.w << " x " << s.h << " " << e->object().name();
            EXPECT_GE(b.y, -1e-2);
            EXPECT_LE(b.x + b.width, s.w + 1e-2);
            EXPECT_LE(b.y + b.height, s.h + 1e-2);
            EXPECT_NEAR(b.width, e->sizeDelta.x * expected, 1e-2);  // scaled, never squashed
            EXPECT_NEAR(b.height, e->sizeDelta.y * expected, 1e-2);
        }
    }
}

TEST_F(LayoutTest, AnchorsPivotAndAnchoredPositionPlaceTheElement) {
    Canvas& canvas = MakeCanvas();
    RectTransform& parent = MakeElement(canvas.object(), {100, 50}, {200, 100}, "parent");
    parent.pivot = Vec2(0);  // lower-left corner at canvas (100, 50) from its lower-left

    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;        // expected rect()
        Vec2 localPivot;  // expected pivot place relative to the parent's pivot
    };
    // In the stretched case the anchors span 200 x 50 of the 200 x 100 parent, and a sizeDelta of
    // (-20, 0) makes that 180 x 50. The pivot at half the width puts the rectangle's left edge at
    // -90, and its place is half of 200 plus the anchored (0, 5), so (100, 5).
    const Case cases[] = {
        {"top-right corner, pivot on it",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 20},
         {-50, -20, 50, 20},
         {190, 90}},
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {40, 40},
         {-20, -20, 40, 40},
         {100, 50}},
        {"stretched along the bottom half, inset",
         {0, 0},
         {1, 0.5f},
         {0.5f, 0},
         {0, 5},
         {-20, 0},
         {-90, 0, 180, 50},
         {100, 5}},
    };
    for (const Case& c : cases) {
        RectTransform& e = MakeElement(parent.object(), c.anchored, c.sizeDelta, c.name);
        e.anchorMin = c.anchorMin;
        e.anchorMax = c.anchorMax;
        e.pivot = c.pivot;
        // No canvas layout runs in this test: rect(), LayoutLocalPosition() and position() must
        // work from the fields just set.
        const Rect r = e.rect();
        EXPECT_FLOAT_EQ(r.x, c.rect.x) << c.name;
        EXPECT_FLOAT_EQ(r.y, c.rect.y) << c.name;
        EXPECT_FLOAT_EQ(r.width, c.rect.width) << c.name;
        EXPECT_FLOAT_EQ(r.height, c.rect.height) << c.name;
        EXPECT_EQ(e.LayoutLocalPosition(), c.localPivot) << c.name;
        // World positions are screen pixels: the canvas's lower-left corner is (0, 0) and one
        // unit is one pixel at the reference size.
        EXPECT_EQ(e.position(), Vec3(Vec2(100, 50) + c.localPivot, 0)) << c.name;
    }
}

TEST_F(LayoutTest, MovingAndReparentingKeepThePlaceOnScreen) {
    Screen::SetSize(1080, 1920);  // two pixels per unit
    Canvas& canvas = MakeCanvas();
    RectTransform& a = MakeElement(canvas.object(), {100, 100}, {100, 100}, "a");
    RectTransform& b = MakeElement(canvas.object(), {300, 600}, {100, 100}, "b");
    b.anchorMin = b.anchorMax = Vec2(0.5f);
    // With b twice as large, a plain change of parent would double e on screen, so the move has to
    // make up for scale as well as place.
    b.transform().SetLocalScale({2, 2, 1});
    RectTransform& e = MakeElement(a.object(), {10, 20}, {30, 30}, "e");

    e.SetPosition({500, 700, 0});
    EXPECT_EQ(e.position(), Vec3(500, 700, 0));
    // Pixels halve to (250, 350) units; taking off a's pivot at (100, 100) gives (150, 250). The
    // anchor is a's lower-left corner, 50 units below and left of that pivot, so the result is
    // (200, 300).
    EXPECT_EQ(e.anchoredPosition, Vec2(500, 700) / 2.0f - Vec2(100, 100) + Vec2(50, 50));

    canvas.Layout();
    const Rect before = ScreenBox(NodeOf(canvas, e));
    e.SetParent(&b, true);
    EXPECT_EQ(e.parent(), &b);
    // The place now passes through b's scale and back, so it is compared with a tolerance instead
    // of exactly.
    EXPECT_NEAR(glm::distance(e.position(), Vec3(500, 700, 0)), 0, 1e-3);
    canvas.Layout();
    const Rect after = ScreenBox(NodeOf(canvas, e));
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_NEAR(after.width, before.width, 1e-3);
    EXPECT_NEAR(after.height, before.height, 1e-3);
}

TEST_F(LayoutTest, ScreenPointsConvertIntoScaledAndTurnedElements) {
    Screen::SetSize(1080, 1920);  // canvas scale 2
    Canvas& canvas = MakeCanvas();
    RectTransform& e = MakeElement(canvas.object(), {100, 200}, {50, 50});
    e.transform().SetLocalScale({2, 2, 1});
    const Vec2 pivot(200, 400);
    struct Case {
        float turnDegrees;
        Vec2 screen;
        Vec2 local;
    };
    // One local unit is 4 pixels, 2 from the canvas and 2 from the element, so (20, -8) becomes
    // (5, -2). Turned 90 degrees counterclockwise, the element's x axis points up the screen, and
    // 20 pixels up is local (5, 0).
    for (const Case& c : {Case{0, pivot, {0, 0}}, Case{0, pivot + Vec2(20, -8), {5, -2}},
                          Case{90, pivot + Vec2(0, 20), {5, 0}}}) {
        e.transform().SetLocalRotation(EulerDegrees({0, 0, c.turnDegrees}));
        const Vec2 local = RectTransformUtility::ScreenPointToLocalPointInRectangle(e, c.screen);
        EXPECT_NEAR(local.x, c.local.x, 1e-4) << c.turnDegrees;
        EXPECT_NEAR(local.y, c.local.y, 1e-4) << c.turnDegrees;
        // The layout's quad agrees with the Transform.
        canvas.Layout();
        const Vec2 back = NodeOf(canvas, e).ToScreen(c.local);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3) << c.turnDegrees;
        EXPECT_NEAR(back.y, c.screen.y, 1e-3) << c.turnDegrees;
    }
    // The element still has the 90 degree turn of the last case, which leaves a square's outline
    // unchanged. Its half side is 25 units times 4, or 100 pixels, so the edge lies between these
    // two points.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(e, pivot + Vec2(99, 0)));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(e, pivot + Vec2(101, 0)));
}

}  // namespace
}  // namespace skewer::test
