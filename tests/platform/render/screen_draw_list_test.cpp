// The 2D pass: quads and text in screen pixels (y up), their placement and batching, and the
// font that draws the text.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/screen_draw_list.h"
#include "tests/platform/render/draw_list_extent.h"

namespace skewer {
namespace {

using test::Extent;

// Fills draw lists in memory and checks the vertices and batches they hold, with no window or
// frame involved. A quad or a visible letter becomes six vertices, and neighbours with the same
// texture join one batch, so the checks count in sixes. Extent turns the vertices back into a
// bounding rectangle, which is then compared with the rectangle or box that was asked for. Text
// checks lean on the shared default font, so its atlas is also the texture that untextured quads
// use.
TEST(ScreenDrawListTest, QuadCoversItsRectangleAndTurnsAboutItsCentre) {
    ScreenDrawList list;
    list.AddQuad({10, 20, 100, 50}, {1, 0, 0, 1});
    ASSERT_EQ(list.vertices().size(), 6u);
    const Rect r = Extent(list);
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 50);
    EXPECT_EQ(list.vertices()[0].color, (Color{1, 0, 0, 1}));

    list.Clear();
    // The turn keeps the centre (50, 25) and swaps the sides, so x runs from 50 - 25 = 25 to 75
    // and y from 25 - 50 = -25 to 75.
    list.AddQuad({0, 0, 100, 50}, {1, 1, 1, 1}, {}, {0, 0, 1, 1}, 90);
    const Rect turned = Extent(list);
    EXPECT_NEAR(turned.x, 25, 1e-4f);
    EXPECT_NEAR(turned.y, -25, 1e-4f);
    EXPECT_NEAR(turned.width, 50, 1e-4f);
    EXPECT_NEAR(turned.height, 100, 1e-4f);
}

TEST(ScreenDrawListTest, TexturedQuadUsesItsUvRectangle) {
    Texture2D sheet(4, 4);
    ScreenDrawList list;
    list.AddQuad({0, 0, 10, 10}, {1, 1, 1, 1}, sheet, {0.5f, 0.25f, 0.5f, 0.25f});
    // The bounds start at the wrong ends of the 0 to 1 range so that the vertices pull both into
    // place. The uv rectangle is a corner plus a size: 0.5 + 0.5 gives the upper u of 1.0, and
    // 0.25 + 0.25 the upper v of 0.5.
    Vec2 lo(1), hi(0);
    for (const auto& v : list.vertices()) {
        lo = glm::min(lo, v.uv);
        hi = glm::max(hi, v.uv);
    }
    EXPECT_EQ(lo, Vec2(0.5f, 0.25f));
    EXPECT_EQ(hi, Vec2(1.0f, 0.5f));
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture.get(), &sheet);
}

TEST(ScreenDrawListTest, TextMakesOneQuadPerVisibleLetterAlongTheBaseline) {
    ASSERT_TRUE(Font::Default().loaded());
    ScreenDrawList list;
    list.AddText("FPS : 60", {100, 200}, 32, {1, 1, 1, 1});
    // The six letters are F, P, S, the colon, 6 and 0.
    EXPECT_EQ(list.vertices().size(), 6u * 6);  // spaces draw nothing
    const Rect r = Extent(list);
    EXPECT_GE(r.x, 100);
    EXPECT_LT(r.y, 200 + 1);              // nothing hangs far below the baseline (no descenders)
    EXPECT_GT(r.y + r.height, 200 + 16);  // capitals rise well above it
    // The letters fill the measured width, less the side bearings.
    const float measured = list.MeasureText("FPS : 60", 32).x;
    EXPECT_LE(r.width, measured);
    EXPECT_GT(r.width, 0.9f * measured);

    // Twice the size, twice as wide.
    const Vec2 small = list.MeasureText("LEVEL 12", 20);
    const Vec2 big = list.MeasureText("LEVEL 12", 40);
    EXPECT_NEAR(big.x, 2 * small.x, 1e-3f);
    EXPECT_NEAR(big.y, 40, 1e-3f);
    // More lines, more height; the widest line sets the width.
    const Vec2 two = list.MeasureText("LEVEL 12\nOK", 20);
    EXPECT_GT(two.y, small.y);
    EXPECT_NEAR(two.x, small.x, 1e-3f);
}

TEST(ScreenDrawListTest, TextInABoxIsAlignedAndCentredVertically) {
    const Rect box{0, 100, 540, 80};
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        ScreenDrawList list;
        list.AddText("LEVEL 3 CLEARED", box, 40, {1, 1, 1, 1}, align);
        const Rect r = Extent(list);
        // The box runs from y = 100 to 180, so its middle is 140.
        EXPECT_NEAR(r.y + r.height * 0.5f, 140, 6) << static_cast<int>(align);
        const float centre = r.x + r.width * 0.5f;
        // Each alignment is reduced to an offset that should be near 0: the left edge against 0,
        // the centre against half the width of 540, the right edge against 540. The tolerance
        // leaves room for side bearings.
        const float expected = align == TextAlign::Left     ? r.x
                               : align == TextAlign::Center ? centre - 270
                                                            : r.x + r.width - 540;
        EXPECT_NEAR(expected, 0, 4) << static_cast<int>(align);
    }
}

TEST(ScreenDrawListTest, TextAndPlainQuadsShareTheFontAtlasBatch) {
    Texture2D icon(2, 2);
    ScreenDrawList list;
    list.AddQuad({0, 0, 10, 10}, {0, 0, 0, 1});
    list.AddText("A", {0, 0}, 20, {1, 1, 1, 1});
    list.AddQuad({0, 0, 10, 10}, {1, 1, 1, 1}, icon);
    list.AddText("B", {0, 0}, 20, {1, 1, 1, 1});
    // The black quad and "A" share the atlas, 6 + 6 = 12 vertices. The icon starts a second batch
    // at vertex 12, and "B" needs a third although it uses the atlas again, because merging it
    // with the first would change the drawing order.
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].vertexCount, 12u);
    EXPECT_EQ(list.batches()[1].firstVertex, 12u);
    // An untextured quad samples the atlas's white square.
    const Vec2 uv = list.vertices()[0].uv;
    const Texture2D& atlas = Font::Default().atlas();
    const Color32 white =
        atlas.GetPixel(static_cast<int>(uv.x * static_cast<float>(atlas.width())),
                       static_cast<int>(uv.y * static_cast<float>(atlas.height())));
    EXPECT_EQ(white, (Color32{255, 255, 255, 255}));
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.batches().empty());
}

TEST(ScreenDrawListTest, MissingFontFileIsOneClearError) {
    // The capture has to exist before the font, whose constructor reports the error.
    LogCapture log;
    const Font font("/no/such/font.ttf");
    EXPECT_FALSE(font.loaded());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Cannot load the font /no/such/font.ttf: No such file or directory");
}

}  // namespace
}  // namespace skewer
