// TextureMethods: the alpha thresholds of Overlay and GetAlphaMask, what each function returns
// and changes, and the sizes ApplyAlphaMask works at.
#include <gtest/gtest.h>

#include <vector>

#include "helpers/texture_methods.h"
#include "platform/render/graphics.h"

namespace skewer {
namespace {

namespace TM = TextureMethods;

// Makes a w x h texture of one colour. The holder owns it and the returned reference points into
// the holder, so it is valid only until the holder is filled again or destroyed.
Texture2D& Filled(std::unique_ptr<Texture2D>& holder, int w, int h, Color32 c) {
    holder = std::make_unique<Texture2D>(w, h);
    (void)holder->SetPixels32(std::vector<Color32>(static_cast<size_t>(w * h), c));
    return *holder;
}

TEST(TextureMethodsTest, OverlayTakesWholePixelsFromAlpha25AndKeepsTheBaseBelow) {
    const Color32 base{10, 20, 30, 200};
    struct Case {
        uint8_t overlayAlpha;
        bool taken;
    };
    // 24 and 25 lie on either side of the threshold. A taken pixel replaces the base whole, with
    // its own alpha: at 25 the result is {200, 100, 50, 25}, not a blend.
    for (Case c : {Case{0, false}, Case{24, false}, Case{25, true}, Case{255, true}}) {
        std::unique_ptr<Texture2D> b, o;
        Texture2D& baseTex = Filled(b, 2, 2, base);
        // Set to Point so that the Bilinear check at the end shows that Overlay changes the
        // filter.
        baseTex.SetFilterMode(FilterMode::Point);
        const Color32 over{200, 100, 50, c.overlayAlpha};
        Filled(o, 2, 2, over);
        TextureResult out = TM::Overlay(&baseTex, *o);
        EXPECT_EQ(out.texture, &baseTex);  // changed in place
        EXPECT_FALSE(out.made);
        EXPECT_EQ(baseTex.GetPixel(1, 1), c.taken ? over : base) << int(c.overlayAlpha);
        EXPECT_EQ(baseTex.filterMode(), FilterMode::Bilinear);
    }
}

TEST(TextureMethodsTest, OverlayKeepsTheBaseWhereASmallerOverlayHasNoPixels) {
    std::unique_ptr<Texture2D> b, o;
    Texture2D& baseTex = Filled(b, 4, 4, {1, 2, 3, 4});
    Filled(o, 2, 2, {9, 9, 9, 255});
    (void)TM::Overlay(&baseTex, *o);
    const std::vector<Color32> px = baseTex.GetPixels32();
    // Pixels are matched by index, not by x and y. The four overlay pixels therefore cover the
    // first row of the 4 x 4 base, not a 2 x 2 corner.
    for (size_t i = 0; i < px.size(); ++i)
        EXPECT_EQ(px[i], (i < 4 ? Color32{9, 9, 9, 255} : Color32{1, 2, 3, 4})) << i;
}

TEST(TextureMethodsTest, PlainTexturesPassThroughAndRenderTexturesAreReadIntoNewOnes) {
    std::unique_ptr<Texture2D> o;
    Texture2D& overlay = Filled(o, 3, 2, {5, 6, 7, 8});
    TextureResult same = TM::toTexture2D(overlay);
    EXPECT_EQ(same.texture, &overlay);
    // Without a base the overlay itself is the result, not a copy of it.
    EXPECT_EQ(TM::Overlay(nullptr, overlay).texture, &overlay);

    // Point filtering at equal size makes the blit copy each pixel exactly, so the read-back can
    // be compared for equality.
    overlay.SetFilterMode(FilterMode::Point);
    overlay.Apply();
    RenderTexture target(3, 2);
    Graphics::Blit(overlay, target);
    TextureResult read = TM::toTexture2D(target);
    ASSERT_TRUE(read.made);
    EXPECT_EQ(read->width(), 3);
    EXPECT_EQ(read->GetPixels32(), overlay.GetPixels32());
    EXPECT_EQ(RenderTexture::active(), &target);  // left active, as documented
    // The target is a local, so it must not stay active once the test ends.
    RenderTexture::SetActive(nullptr);
}

TEST(TextureMethodsTest, DuplicateCopiesThroughTheGpuEvenWhenNotReadable) {
    std::unique_ptr<Texture2D> s;
    Texture2D& source = Filled(s, 2, 3, {40, 50, 60, 70});
    source.SetFilterMode(FilterMode::Point);
    // Taken before Apply(true), after which the source is no longer readable and could not supply
    // the expected pixels.
    const std::vector<Color32> pixels = source.GetPixels32();
    source.Apply(true);
    // A target of the caller's is active: the copy reads through another and gives it back.
    RenderTexture target(2, 3);
    RenderTexture::SetActive(&target);
    std::unique_ptr<Texture2D> copy = TM::DuplicateTexture(source);
    EXPECT_EQ(RenderTexture::active(), &target);
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(copy->isReadable());
    EXPECT_EQ(copy->GetPixels32(), pixels);
    // The copy does not inherit the source's Point filter.
    EXPECT_EQ(copy->filterMode(), FilterMode::Bilinear);
}

TEST(TextureMethodsTest, AlphaMaskIsTheTintWhereverThereIsAnyAlpha) {
    Texture2D tex(3, 1);
    (void)tex.SetPixels32(std::vector<Color32>{{9, 9, 9, 0}, {9, 9, 9, 1}, {9, 9, 9, 255}});
    std::unique_ptr<Texture2D> mask = TM::GetAlphaMask(tex, {1, 0.5f, 0, 1});
    // The tint's 0.5 becomes 128, since 0.5 * 255 = 127.5 is rounded up.
    const Color32 tint{255, 128, 0, 255};
    // An alpha of 1 is already enough, unlike the threshold of 25 in Overlay. The source's own
    // colour 9 is dropped, and alpha 0 gives a fully zero pixel.
    EXPECT_EQ(mask->GetPixels32(), (std::vector<Color32>{{0, 0, 0, 0}, tint, tint}));
}

TEST(TextureMethodsTest, ApplyAlphaMaskGivesA512SquareOfColoursWithTheMasksAlpha) {
    struct Case {
        int textureSize, maskSize;
    };
    // The cases cover inputs already at 512, both smaller, and a larger texture with a mask that
    // fits.
    for (Case c : {Case{512, 512}, Case{4, 2}, Case{1024, 512}}) {
        std::unique_ptr<Texture2D> t, m;
        Texture2D& texture = Filled(t, c.textureSize, c.textureSize, {200, 100, 50, 255});
        // The mask is black so that any of its colour leaking into the result would show; only its
        // alpha 77 may appear.
        Texture2D& mask = Filled(m, c.maskSize, c.maskSize, {0, 0, 0, 77});
        std::unique_ptr<Texture2D> out = TM::ApplyAlphaMask(texture, mask);
        EXPECT_EQ(out->width(), 512) << c.textureSize;
        EXPECT_EQ(out->height(), 512);
        // Both inputs are one flat colour, so scaling cannot change a value and any pixel can
        // stand for the whole.
        EXPECT_EQ(out->GetPixel(300, 17), (Color32{200, 100, 50, 77})) << c.textureSize;
        // The inputs are resized in place, so a caller that needs the original size must pass a
        // copy.
        EXPECT_EQ(texture.width(), 512);  // both inputs now work at 512
        EXPECT_EQ(mask.width(), 512);
    }
}

}  // namespace
}  // namespace skewer
