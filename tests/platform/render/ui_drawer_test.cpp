// The UI drawer: what each laid-out image and label adds to the 2D pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/render/font.h"
#include "platform/render/screen_draw_list.h"
#include "platform/render/texture.h"
#include "platform/render/ui_drawer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/render/draw_list_extent.h"

namespace skewer {
namespace {

using test::Extent;

// Lays out images and labels under one canvas, paints the canvas into a draw list and reads
// positions, colours and textures back from the vertices. Element sizes are in canvas units while
// the list is in screen pixels, so expected values depend on the screen size set before painting.
// Painting adds to the list, so a test that paints again clears it first. The screen size is
// global, and the fixture sets it both before and after a test.
class UiDrawerTest : public ::testing::Test {
  protected:
    UiDrawerTest() {
        Screen::SetSize(540, 960);
        canvasObject.AddComponent<RectTransform>();
        canvas = &canvasObject.AddComponent<Canvas>();
    }
    ~UiDrawerTest() override { Screen::SetSize(540, 960); }

    // Adds an element whose lower-left corner is at the given point, measured from the canvas's
    // lower-left corner. With both anchors on the same point sizeDelta is the full size, and with
    // the pivot at 0 the position is that of the corner, not the centre.
    RectTransform& Element(Vec2 at, Vec2 size) {
        SceneObject& o = CreateObject("e", &canvasObject);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0);
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return rt;
    }

    // Members are built in the order they are declared, so the engine exists before the canvas
    // object is created and is destroyed after the members below it.
    Engine engine{{.fixedFrameTime = 0.02f}};
    SceneObject& canvasObject = CreateObject("Canvas");
    Canvas* canvas = nullptr;
    ScreenDrawList list;
};

TEST_F(UiDrawerTest, ASlicedSpriteKeepsItsCornersAndStretchesItsMiddle) {
    Screen::SetSize(1080, 1920);  // two pixels per unit
    Texture2D tex(64, 64);
    auto& image = Element({10, 20}, {150, 50}).object().AddComponent<UiImage>();
    // The border of 16 texture pixels at 2 pixels per unit is 8 units wide, which the doubled
    // screen scale turns into 16 screen pixels.
    image.sprite = {
        .texture = tex, .border = {16, 16, 16, 16}, .pixelsPerUnit = 2, .textureSize = {64, 64}};
    PaintCanvas(*canvas, list);
    // Three columns by three rows give nine quads of six vertices.
    ASSERT_EQ(list.vertices().size(), 9u * 6);
    const Rect all = Extent(list);
    EXPECT_FLOAT_EQ(all.x, 20);
    EXPECT_FLOAT_EQ(all.y, 40);
    EXPECT_FLOAT_EQ(all.width, 300);
    EXPECT_FLOAT_EQ(all.height, 100);
    const Rect corner = Extent(list, 0, 6);  // 8 units = 16 pixels on screen
    EXPECT_FLOAT_EQ(corner.width, 16);
    EXPECT_FLOAT_EQ(corner.height, 16);
    // Quad 4 is the centre of the nine. It is 300 pixels less a 16-pixel corner on either side, so
    // 268.
    EXPECT_FLOAT_EQ(Extent(list, 6 * 4, 6).width, 300 - 32);  // the middle slice
    EXPECT_FLOAT_EQ(list.vertices()[0 + 2].uv.x, 0.25f);      // 16 of 64 texture pixels

    // Smaller than its border: the corners shrink evenly and still meet.
    image.object().GetComponent<RectTransform>()->sizeDelta = {10, 10};
    list.Clear();
    PaintCanvas(*canvas, list);
    // 10 units are 20 pixels, but two 16-pixel corners need 32. Each is scaled down to 10, so they
    // meet in the middle without overlapping.
    EXPECT_FLOAT_EQ(Extent(list).width, 20);
    EXPECT_FLOAT_EQ(Extent(list, 0, 6).width, 10);
}

TEST_F(UiDrawerTest, InvisibleAndInactiveElementsAddNothingAndChildrenDrawOverParents) {
    auto& parent = Element({0, 0}, {100, 100}).object().AddComponent<UiImage>();
    parent.color = {1, 0, 0, 1};
    SceneObject& childObject = CreateObject("child", &parent.object());
    auto& rt = childObject.AddComponent<RectTransform>();
    rt.sizeDelta = {10, 10};
    auto& child = childObject.AddComponent<UiImage>();
    child.color = {0, 1, 0, 1};
    PaintCanvas(*canvas, list);
    // Six vertices belong to each image. The parent's come first and the child's start at 6, and
    // what comes later in the list is drawn on top.
    ASSERT_EQ(list.vertices().size(), 12u);
    EXPECT_EQ(list.vertices()[0].color, parent.color);
    EXPECT_EQ(list.vertices()[6].color, child.color);

    // The two elements drop out for different reasons: the parent is active but fully transparent,
    // while the child is opaque but inactive.
    parent.color.a = 0;
    childObject.SetActive(false);
    list.Clear();
    PaintCanvas(*canvas, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(UiDrawerTest, LabelsStayReadableAndInsideTheWindowAtAnySize) {
    if (!Font::Default().loaded()) GTEST_SKIP() << "no default font";
    struct Case {
        int w, h;
        float fontSize, boxWidth;
        std::string text;
        float minHeight;  // letters at least this tall on screen, pixels
    };
    const Case cases[] = {
        {540, 960, 48, 500, "LEVEL 7", 30},
        {540, 960, 48, 100, "LEVEL 7 CLEARED", 10},  // shrunk into the box, not below 10
        {64, 64, 48, 500, "LEVEL 7", 9},             // raised to the floor
        {64, 64, 48, 500, "LEVEL 7 CLEARED", 4},     // the floor gives way to the window
        {1920, 200, 48, 500, "FPS : 59", 9},
    };
    // The sizes go from a tall phone-like window to a tiny square and a very flat one. In each,
    // the label has to stay inside the window's width and still reach a minimum height.
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        RectTransform& rt = Element({20, 400}, {c.boxWidth, 80});
        auto& label = rt.object().AddComponent<Text>();
        label.text = c.text;
        label.fontSize = c.fontSize;
        label.font = FontFace::Bold;
        list.Clear();
        PaintCanvas(*canvas, list);
        const std::string name =
            c.text + " at " + std::to_string(c.w) + " x " + std::to_string(c.h);
        ASSERT_FALSE(list.empty()) << name;
        const Rect r = Extent(list);
        // Half a pixel of slack on both sides allows for rounding in the layout without letting a
        // letter leave the window.
        EXPECT_GE(r.x, -0.5f) << name;
        EXPECT_LE(r.x + r.width, c.w + 0.5f) << name;
        // Extent measures the drawn letters, not the font size, so the limit is scaled down: a
        // minimum of 30 asks for at least 18 pixels of letter height.
        EXPECT_GE(r.height, c.minHeight * 0.6f) << name;  // capitals fill most of the height
        // The atlas in the first batch shows which face was used, so a label that ignored its bold
        // setting would fail here.
        EXPECT_EQ(list.batches()[0].texture.get(), &FontOf(FontFace::Bold).atlas()) << name;
        // Removes the label at once, so the next case paints its own label and nothing left over
        // from this one.
        DestroyImmediate(rt.object());
    }
}

}  // namespace
}  // namespace skewer
