// The font bakes each of its heights into the atlas the first time a size drawn from it is
// asked for: whatever order the sizes come in, every letter has the same box, advance and
// coverage, and the white square stays where it is.
#include "platform/render/font.h"

#include "platform/core/application.h"

#include <gtest/gtest.h>

#include <vector>

namespace skewer {
namespace {

/// Returns the atlas coverage (alpha) under a glyph's uv rectangle, row by row.
std::vector<uint8_t> Coverage(const Font& font, const GlyphQuad& g) {
    const Texture2D& atlas = font.atlas();
    const int x0 = static_cast<int>(g.uv.x * atlas.width() + 0.5f);
    const int y0 = static_cast<int>(g.uv.y * atlas.height() + 0.5f);
    const int w = static_cast<int>(g.uv.width * atlas.width() + 0.5f);
    const int h = static_cast<int>(g.uv.height * atlas.height() + 0.5f);
    std::vector<uint8_t> out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) out.push_back(atlas.GetPixel(x, y).a);
    return out;
}

TEST(Font, LettersAreTheSameWhateverOrderTheirSizesAreFirstAskedFor) {
    const auto path = Application::fontFolder() / Font::kRegularFile;
    Font ascending(path), descending(path);
    ASSERT_TRUE(ascending.loaded());
    const Vec2 white = ascending.whiteUv();
    const std::vector<float> sizes = {9, 16, 24, 48};
    for (float s : sizes) (void)ascending.Glyph('A', s);
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) (void)descending.Glyph('A', *it);
    for (float s : sizes)
        for (char c : {'A', 'g', '7', ' '}) {
            const GlyphQuad a = ascending.Glyph(c, s), d = descending.Glyph(c, s);
            EXPECT_EQ(a.box.x, d.box.x) << c << " at " << s;
            EXPECT_EQ(a.box.width, d.box.width) << c << " at " << s;
            EXPECT_EQ(a.box.height, d.box.height) << c << " at " << s;
            EXPECT_EQ(a.advance, d.advance) << c << " at " << s;
            EXPECT_EQ(Coverage(ascending, a), Coverage(descending, d)) << c << " at " << s;
        }
    EXPECT_EQ(descending.whiteUv(), white);
    const Texture2D& atlas = descending.atlas();
    EXPECT_EQ(atlas.GetPixel(static_cast<int>(white.x * atlas.width()),
                             static_cast<int>(white.y * atlas.height())),
              (Color32{255, 255, 255, 255}));
}

}  // namespace
}  // namespace skewer
