// The bilinear resampler on tiny images where every output value is known.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/texture_resample.h"

namespace skewer {
namespace {

// Feeds small images to the bilinear resampler and compares whole results with values worked out
// by hand. Grey builds the input with one value in all four channels, so Reds can reduce an output
// to its red channel without losing anything. The later tests go through Texture2D instead, where
// a resize also has to reach the GPU copy and has to refuse a texture whose pixels can't be read.
std::vector<Color32> Grey(std::initializer_list<int> values) {
    std::vector<Color32> px;
    for (int v : values) {
        const auto b = static_cast<uint8_t>(v);
        px.push_back({b, b, b, b});
    }
    return px;
}

std::vector<int> Reds(const std::vector<Color32>& px) {
    std::vector<int> r;
    for (Color32 c : px) r.push_back(c.r);
    return r;
}

struct Case {
    const char* name;
    std::vector<Color32> source;
    int sourceWidth, sourceHeight, width, height;
    std::vector<int> expected;  // the red channel, rows from the bottom
};

TEST(TextureResampleTest, KnownValues) {
    const Case cases[] = {
        // Pixel centres map onto pixel centres; outside the outer centres the edge holds.
        {"2 to 4 wide", Grey({0, 255}), 2, 1, 4, 1, {0, 64, 191, 255}},
        {"4 to 2 wide averages pairs", Grey({0, 100, 200, 250}), 4, 1, 2, 1, {50, 225}},
        {"same size is a copy", Grey({1, 2, 3, 4}), 2, 2, 2, 2, {1, 2, 3, 4}},
        {"2 x 2 to 3 x 3",
         Grey({0, 100, 200, 40}),
         2,
         2,
         3,
         3,
         {0, 50, 100, 100, 85, 70, 200, 120, 40}},
        {"1 x 1 fills", Grey({77}), 1, 1, 2, 3, {77, 77, 77, 77, 77, 77}},
        {"2 tall to 1", Grey({10, 30}), 1, 2, 1, 1, {20}},
        {"narrower but taller", Grey({0, 100, 200, 250}), 4, 1, 2, 2, {50, 225, 50, 225}},
    };
    // Output pixel x samples the source at (x + 0.5) × source width / width - 0.5. From 2 to 4
    // wide that is -0.25, 0.25, 0.75 and 1.25: the outer two hold the edge values 0 and 255, the
    // inner two give 63.75 and 191.25, rounded to 64 and 191. In the 3 x 3 case the middle pixel
    // is the mean of all four sources, 340 / 4 = 85.
    for (const Case& c : cases) {
        const auto out =
            ResampleBilinear(c.source, c.sourceWidth, c.sourceHeight, c.width, c.height);
        EXPECT_EQ(Reds(out), c.expected) << c.name;
    }
}

TEST(TextureResampleTest, ChannelsAreResampledIndependently) {
    const std::vector<Color32> src{{255, 0, 0, 0}, {0, 255, 0, 255}};
    const auto out = ResampleBilinear(src, 2, 1, 3, 1);
    // The middle of three outputs lies halfway between the two sources, so 255 and 0 meet at
    // 127.5, which rounds up to 128. Alpha is blended like a colour and does not weight the
    // others.
    EXPECT_EQ(out[1], (Color32{128, 128, 0, 128}));
}

TEST(TextureResampleTest, ResizeChangesTheTextureAndItsGpuCopy) {
    Texture2D tex(2, 1);
    ASSERT_TRUE(tex.SetPixels32(Grey({0, 255})));
    // Neither the pixel write nor the resize is followed by Apply() here, so the GPU comparison
    // below passes only if the resize uploads its own result.
    ASSERT_TRUE(ResizeBilinear(tex, 4, 2));
    EXPECT_EQ(tex.width(), 4);
    EXPECT_EQ(tex.height(), 2);
    EXPECT_EQ(Reds(tex.GetPixels32()), (std::vector<int>{0, 64, 191, 255, 0, 64, 191, 255}));

    // The resized pixels were uploaded: a point copy to a target of the same size matches.
    tex.SetFilterMode(FilterMode::Point);
    RenderTexture target(4, 2);
    Graphics::Blit(tex, target);
    RenderTexture::SetActive(&target);
    Texture2D back(4, 2);
    back.ReadPixels({0, 0, 4, 2}, 0, 0);
    // The target is a local, so it stops being the active one before it goes out of scope.
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(back.GetPixels32(), tex.GetPixels32());
}

TEST(TextureResampleTest, UnreadableTextureIsLeftAlone) {
    LogCapture log;
    Texture2D tex(2, 2);
    tex.name = "Mask";
    tex.Apply(true);
    // The refusal comes before any change of size: the width is still 2 afterwards, not 512.
    EXPECT_FALSE(ResizeBilinear(tex, 512, 512));
    EXPECT_EQ(tex.width(), 2);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Cannot resize texture 'Mask': it is not readable");
}

}  // namespace
}  // namespace skewer
