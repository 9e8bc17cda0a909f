// Texture pixels on the CPU, the readable flag, and the GPU side as the null back end keeps it:
// uploads, copies into render targets and read-backs from the active target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"

namespace skewer {
namespace {

// Checks how a texture's two copies relate: pixel writes change the CPU copy, and Apply or
// ApplyRows carries them to the GPU copy. The GPU side can't be read directly, so the tests blit
// the texture into a render target, make that target active and let ReadPixels fetch it into a
// second texture. The active target is state shared by the whole program, which is why the fixture
// and the helpers set it back to null. Ramp supplies pixels that differ from one another, so a
// misplaced row or column shows up.
std::vector<Color32> Ramp(int count) {
    std::vector<Color32> px;
    for (int i = 0; i < count; ++i)
        px.push_back({static_cast<uint8_t>(i * 10), static_cast<uint8_t>(255 - i), 7,
                      static_cast<uint8_t>(i % 2 ? 255 : 0)});
    return px;
}

// Restores the screen as the active target after each test.
class TextureTest : public ::testing::Test {
  protected:
    ~TextureTest() override { RenderTexture::SetActive(nullptr); }
    // Captures for the whole life of the test, so a test can check at its end that nothing was
    // logged along the way.
    LogCapture log;
};

TEST_F(TextureTest, NewTextureIsTransparentBlackAndPixelsRoundTrip) {
    Texture2D tex(3, 2);
    EXPECT_TRUE(tex.isReadable());
    EXPECT_EQ(tex.filterMode(), FilterMode::Bilinear);
    for (Color32 c : tex.GetPixels32()) EXPECT_EQ(c, Color32{});

    const auto px = Ramp(6);
    ASSERT_TRUE(tex.SetPixels32(px));
    EXPECT_EQ(tex.GetPixels32(), px);
    // Rows run from the bottom: pixel (x, y) is entry y × width + x.
    EXPECT_EQ(tex.GetPixel(2, 1), px[5]);
    // x = 9 becomes 2 and y = -3 becomes 0, which is entry 0 × 3 + 2 = 2. Reads clamp like this,
    // while writes outside the texture are ignored.
    EXPECT_EQ(tex.GetPixel(9, -3), px[2]);  // clamped into the texture
    tex.SetPixel(0, 1, {1, 2, 3, 4});
    // Pixel (0, 1) is entry 1 × 3 + 0 = 3.
    EXPECT_EQ(tex.GetPixels32()[3], (Color32{1, 2, 3, 4}));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(TextureTest, PixelWritesJustOutsideTheTextureChangeNothing) {
    struct Case {
        int x, y;
    };
    // A 3 × 2 texture: x == width would land in the next row's first pixel, y == height past the
    // end.
    for (const Case c :
         {Case{3, 0}, Case{3, 1}, Case{0, 2}, Case{2, 2}, Case{-1, 0}, Case{0, -1}}) {
        // A fresh texture for each case keeps one stray write from hiding or causing a failure in
        // the next. Comparing all six pixels finds a write that landed anywhere in the image, such
        // as (3, 0) ending up in entry 3.
        Texture2D tex(3, 2);
        const auto px = Ramp(6);
        ASSERT_TRUE(tex.SetPixels32(px));
        tex.SetPixel(c.x, c.y, {9, 9, 9, 9});
        EXPECT_EQ(tex.GetPixels32(), px) << c.x << ", " << c.y;
    }
    Texture2D tex(3, 2);
    tex.SetPixel(2, 1, {9, 9, 9, 9});  // the last pixel inside
    EXPECT_EQ(tex.GetPixels32()[5], (Color32{9, 9, 9, 9}));
}

TEST_F(TextureTest, WrongPixelCountIsRefusedWithAReason) {
    Texture2D tex(2, 2);
    tex.name = "Mask";
    EXPECT_FALSE(tex.SetPixels32(Ramp(3)));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Cannot write 3 pixels into texture 'Mask' of 2 x 2 pixels");
    // The write is refused as a whole: the three pixels that would have fitted are not stored
    // either.
    for (Color32 c : tex.GetPixels32()) EXPECT_EQ(c, Color32{});
}

TEST_F(TextureTest, UnreadableTextureRefusesCpuAccessButKeepsItsGpuCopy) {
    Texture2D tex(2, 2);
    tex.name = "Logo";
    const auto px = Ramp(4);
    ASSERT_TRUE(tex.SetPixels32(px));
    // The pixels are uploaded by this same call, so the GPU copy is complete although the CPU side
    // can't be read from here on.
    tex.Apply(/*makeNoLongerReadable=*/true);
    EXPECT_FALSE(tex.isReadable());
    EXPECT_TRUE(tex.GetPixels32().empty());
    EXPECT_FALSE(tex.SetPixels32(px));
    // One error comes from the refused read and one from the refused write, in that order.
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(log.errors()[0], "Cannot read the pixels of texture 'Logo': it is not readable");

    // A GPU copy through a temporary target reads back the uploaded pixels.
    RenderTexture& tmp = RenderTexture::GetTemporary(2, 2);
    Graphics::Blit(tex, tmp);
    RenderTexture::SetActive(&tmp);
    Texture2D copy(2, 2);
    copy.ReadPixels({0, 0, 2, 2}, 0, 0);
    // The target is detached before it is given back, so the active pointer doesn't refer to a
    // released temporary.
    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseTemporary(tmp);
    EXPECT_EQ(copy.GetPixels32(), px);
}

TEST_F(TextureTest, PixelsWrittenWithoutApplyAreNotOnTheGpu) {
    Texture2D tex(2, 1);
    ASSERT_TRUE(tex.SetPixels32(std::vector<Color32>{{255, 0, 0, 255}, {0, 255, 0, 255}}));
    tex.Apply();
    // This changes only the CPU copy. The blit below must still find the red pixel that Apply()
    // uploaded, not this blue one.
    tex.SetPixel(0, 0, {0, 0, 255, 255});  // not uploaded
    RenderTexture target(2, 1);
    Graphics::Blit(tex, target);
    RenderTexture::SetActive(&target);
    Texture2D back(2, 1);
    back.ReadPixels({0, 0, 2, 1}, 0, 0);
    EXPECT_EQ(back.GetPixel(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(back.GetPixel(1, 0), (Color32{0, 255, 0, 255}));
}

// Returns the texture's GPU copy as it reads back through a render target of its size.
std::vector<Color32> GpuPixels(const Texture& tex) {
    RenderTexture target(tex.width(), tex.height());
    Graphics::Blit(tex, target);
    RenderTexture::SetActive(&target);
    Texture2D back(tex.width(), tex.height());
    back.ReadPixels({0, 0, tex.width(), tex.height()}, 0, 0);
    // The target dies when this function returns, so it must not stay active. The pixels are
    // already in back by then.
    RenderTexture::SetActive(nullptr);
    return back.GetPixels32();
}

TEST_F(TextureTest, AnAlpha8TextureKeepsOneByteAPixelAndReadsAsWhiteWithThatAlpha) {
    Texture2D tex(3, 2, TextureFormat::Alpha8);
    EXPECT_EQ(tex.format(), TextureFormat::Alpha8);
    EXPECT_EQ(tex.alphaPixels().size(), 6u);
    EXPECT_TRUE(tex.pixels().empty());
    // A new Alpha8 texture reads as white with alpha 0, unlike an RGBA32 one, which reads as zero
    // in all four channels.
    for (Color32 c : tex.GetPixels32()) EXPECT_EQ(c, (Color32{255, 255, 255, 0}));
    // Ramp alternates alpha between 0 and 255, so both extremes are stored and a shift by one
    // pixel would be noticed.
    ASSERT_TRUE(tex.SetPixels32(Ramp(6)));  // colours go, alphas stay
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(tex.GetPixels32()[i], (Color32{255, 255, 255, Ramp(6)[i].a})) << i;
    tex.SetPixel(1, 1, {10, 20, 30, 40});
    // Pixel (1, 1) is entry 1 × 3 + 1 = 4. The 10, 20 and 30 have no place in this format and come
    // back as 255.
    EXPECT_EQ(tex.alphaPixels()[4], 40);
    EXPECT_EQ(tex.GetPixel(1, 1), (Color32{255, 255, 255, 40}));
    tex.Apply();
    EXPECT_EQ(GpuPixels(tex), tex.GetPixels32()) << "the GPU copy is white with the alpha";
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(TextureTest, ApplyRowsUploadsOnlyThoseRows) {
    for (const TextureFormat format : {TextureFormat::RGBA32, TextureFormat::Alpha8}) {
        Texture2D tex(2, 4, format);
        // Uploads the whole texture while its alphas are still 0, so that rows left out of the
        // later upload have a known value on the GPU.
        tex.Apply();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x) tex.SetPixel(x, y, {255, 255, 255, 200});
        tex.ApplyRows(1, 2);
        const std::vector<Color32> gpu = GpuPixels(tex);
        for (int y = 0; y < 4; ++y) {
            const uint8_t alpha = y == 1 || y == 2 ? 200 : 0;
            // The index is the first pixel of row y in a texture two pixels wide. Rows 1 and 2
            // show the new alpha of 200, and rows 0 and 3 still show the 0 of the first upload.
            EXPECT_EQ(gpu[static_cast<size_t>(y) * 2].a, alpha) << "row " << y;
        }
        tex.ApplyRows(3, 9);  // clipped to the texture
        // Entry 6 is row 3 × width 2 + 0. That row held 0 on the GPU until this call, so the
        // clipped range still uploads the part that exists.
        EXPECT_EQ(GpuPixels(tex)[6].a, 200);
    }
}

TEST_F(TextureTest, ReadPixelsPlacesAndClipsTheRectangle) {
    Texture2D src(4, 4);
    ASSERT_TRUE(src.SetPixels32(Ramp(16)));
    // Point sampling at equal sizes makes the blit an exact copy, so the reads below can be
    // compared with src itself.
    src.SetFilterMode(FilterMode::Point);
    src.Apply();
    RenderTexture target(4, 4);
    Graphics::Blit(src, target);
    RenderTexture::SetActive(&target);
    EXPECT_EQ(RenderTexture::active(), &target);

    Texture2D dest(3, 3);
    dest.ReadPixels({2, 2, 2, 2}, 1, 1);  // the top-right 2 × 2 into the top-right of dest
    // Source pixel (2, 2) lands at the offset (1, 1), so (3, 3) lands at (2, 2). Pixels of dest
    // outside the copied square, such as (0, 0), keep their old value.
    EXPECT_EQ(dest.GetPixel(1, 1), src.GetPixel(2, 2));
    EXPECT_EQ(dest.GetPixel(2, 2), src.GetPixel(3, 3));
    EXPECT_EQ(dest.GetPixel(0, 0), Color32{});

    Texture2D edge(2, 2);
    // The rectangle covers columns and rows 3 and 4 of a source that ends at 3, so one of its four
    // pixels has data.
    edge.ReadPixels({3, 3, 2, 2}, 0, 0);  // half outside the source: transparent there
    EXPECT_EQ(edge.GetPixel(0, 0), src.GetPixel(3, 3));
    EXPECT_EQ(edge.GetPixel(1, 1), Color32{});
}

TEST_F(TextureTest, BlitSamplesAtPixelCentresWithTheSourceFilter) {
    struct Case {
        FilterMode filter;
        std::vector<int> source, expected;  // the red channel of one row
    };
    const Case cases[] = {
        {FilterMode::Point, {0, 200}, {0, 0, 200, 200}},
        {FilterMode::Point, {0, 100, 200}, {0, 200}},  // centres 0.75 and 2.25
        {FilterMode::Point, {0, 100, 200, 250, 60}, {0, 200, 60}},
        {FilterMode::Bilinear, {0, 200}, {0, 50, 150, 200}},
        {FilterMode::Bilinear, {0, 100, 200}, {25, 175}},
    };
    // Target pixel x samples the source at (x + 0.5) × from / to. From 3 to 2 that is 0.75 and
    // 2.25. Point takes the pixels containing them, 0 and 2, giving 0 and 200. Bilinear measures
    // from pixel centres, so it blends at 0.25 and 1.75 and gives 25 and 175. Past the outermost
    // centres the edge value holds, as in the row that starts with 0 and ends with 200.
    for (const Case& c : cases) {
        const int from = static_cast<int>(c.source.size());
        const int to = static_cast<int>(c.expected.size());
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) +
                     (c.filter == FilterMode::Point ? ", point" : ", bilinear"));
        Texture2D src(from, 1);
        for (int x = 0; x < from; ++x)
            src.SetPixel(x, 0, {static_cast<uint8_t>(c.source[static_cast<size_t>(x)]), 0, 0, 255});
        src.SetFilterMode(c.filter);
        src.Apply();
        RenderTexture target(to, 1);
        Graphics::Blit(src, target);
        RenderTexture::SetActive(&target);
        Texture2D out(to, 1);
        out.ReadPixels({0, 0, to, 1}, 0, 0);
        std::vector<int> reds;
        for (Color32 p : out.GetPixels32()) reds.push_back(p.r);
        EXPECT_EQ(reds, c.expected);
    }
}

TEST_F(TextureTest, TemporariesAreDistinctAndNewTargetsEmpty) {
    RenderTexture& a = RenderTexture::GetTemporary(8, 4);
    RenderTexture& b = RenderTexture::GetTemporary(8, 4);
    // Both temporaries are in use at once, so equal sizes must not lead to the same target being
    // handed out twice.
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.width(), 8);
    EXPECT_FALSE(a.hasDepth());
    // Nothing has been drawn into b, so what is read back is the content a target starts with.
    RenderTexture::SetActive(&b);
    Texture2D out(8, 4);
    out.ReadPixels({0, 0, 8, 4}, 0, 0);
    for (Color32 c : out.GetPixels32()) EXPECT_EQ(c, Color32{});
    RenderTexture::ReleaseTemporary(a);
    // b is still the active target here, and releasing it has to clear the active pointer, or it
    // would be left pointing at a target that was given back.
    RenderTexture::ReleaseTemporary(b);
    EXPECT_EQ(RenderTexture::active(), nullptr);  // a freed target is no longer active
}

}  // namespace
}  // namespace skewer
