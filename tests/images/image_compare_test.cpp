// The comparison behind the image regression tests: what it lets through, what it catches,
// and the difference image it draws.
#include "tests/images/image_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/png_writer.h"
#include "tests/support/temp_file.h"

namespace skewer::test {
namespace {

// Separate from kScreenshotTolerance, so the counts expected below do not move when that one is
// tuned.
constexpr Tolerance kTolerance{.channel = 24, .share = 0.005};
constexpr int kSide = 100;  // 10000 pixels: 50 may differ

// A picture with a gradient, so that pixels differ from their neighbours.
Image Gradient() {
    // Red and green reach at most 2 * 99 = 198 and blue is 100, which leaves room for the changes
    // the cases make: 198 + 25 = 223, 100 + 150 = 250 and, in alpha, 255 - 100 = 155. A channel
    // that wrapped round would give another difference than the one expected.
    Image image{.width = kSide, .height = kSide, .pixels = {}};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image.pixels.push_back(
                {static_cast<uint8_t>(2 * x), static_cast<uint8_t>(2 * y), 100, 255});
    return image;
}

TEST(ImageCompareTest, LetsThroughSmallChangesAndCatchesLargerOnes) {
    struct Case {
        const char* name;
        int pixels;   // pixels changed, from the first
        int by;       // counts added to the changed channel
        int channel;  // 0 r, 1 g, 2 b, 3 a
        bool passes;
    };
    // The cases come in pairs around each limit: 24 against 25 counts, and 50 against 51 pixels,
    // where 0.005 * 10000 = 50 may differ.
    const Case cases[] = {
        {"identical", 0, 0, 0, true},
        {"every pixel at the channel tolerance", kSide * kSide, 24, 0, true},
        {"every pixel just over it", kSide * kSide, 25, 1, false},
        {"the allowed share far off", 50, 150, 2, true},
        {"one pixel more", 51, 150, 2, false},
        {"alpha alone", 51, -100, 3, false},
    };
    const Image reference = Gradient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image actual = reference;
        for (int i = 0; i < c.pixels; ++i) {
            // Steps from r to the chosen channel, which relies on the four bytes lying next to
            // each other in the order r, g, b, a.
            uint8_t* channel = &actual.pixels[i].r + c.channel;
            *channel = static_cast<uint8_t>(*channel + c.by);
        }
        const Comparison result = Compare(actual, reference, kTolerance);
        EXPECT_EQ(result.passes, c.passes);
        // Each changed pixel is off by the same amount, so either all of them count as differing
        // or none do.
        EXPECT_EQ(result.differing, std::abs(c.by) > kTolerance.channel ? c.pixels : 0);
        // The largest difference is recorded even when it is within the tolerance, as with 24.
        EXPECT_EQ(result.largest, std::abs(c.by));
    }
}

TEST(ImageCompareTest, ImagesOfAnotherSizeNeverPass) {
    Image smaller = Gradient();
    smaller.height -= 1;
    // One row of pixels goes with the height, so the image stays consistent in itself and only its
    // size differs.
    smaller.pixels.resize(static_cast<size_t>(kSide) * (kSide - 1));
    const Comparison c = Compare(smaller, Gradient(), kTolerance);
    EXPECT_FALSE(c.sameSize);
    EXPECT_FALSE(c.passes);
    EXPECT_EQ(Describe(c, smaller, Gradient(), kTolerance),
              "the image is 100 x 99, the reference 100 x 100");
}

TEST(ImageCompareTest, TheDifferenceImageMarksExactlyTheDifferingPixelsInRed) {
    const Image reference = Gradient();
    Image actual = reference;
    // Pixel 7 is in the first row, where green is 0, so this is the difference of 255 reported as
    // the largest.
    actual.pixels[7].g = 255;
    actual.pixels[4321].b = 0;
    // Pixel 99 goes from 198 to 208 in red, so it must be neither counted nor marked.
    actual.pixels[99].r += 10;  // within the tolerance
    const Comparison c = Compare(actual, reference, kTolerance);
    ASSERT_EQ(c.diff.pixels.size(), reference.pixels.size());
    const Color32 red{255, 0, 0, 255};
    for (size_t i = 0; i < c.diff.pixels.size(); ++i) {
        const bool marked = i == 7 || i == 4321;
        // An unmarked pixel has three equal channels, so it can never be mistaken for the red
        // mark.
        EXPECT_EQ(c.diff.pixels[i] == red, marked) << "pixel " << i;
    }
    // The reference pixel {198, 0, 100} dims to 298 / 9 = 33 in each colour channel.
    EXPECT_EQ(c.diff.pixels[99].r, c.diff.pixels[99].g) << "the rest is grey";
    EXPECT_EQ(Describe(c, actual, reference, kTolerance),
              "2 of 10000 pixels (0.02 %) differ by more than 24 counts (largest 255); "
              "0.50 % may");
}

TEST(ImageCompareTest, APngReadsBackAsItWasWritten) {
    Image image = Gradient();
    image.pixels.front() = {1, 2, 3, 255};  // bottom left: rows must not come back flipped
    const TempFile file("image_compare", ".png");
    // WritePng returns its error text, so an empty string means success.
    ASSERT_EQ(WritePng(file.path(), image), "");
    std::string error;
    const std::optional<Image> read = LoadPng(file.path(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->width, kSide);
    EXPECT_EQ(read->height, kSide);
    // Compared inside EXPECT_TRUE so that a failure does not print the pixel vectors.
    EXPECT_TRUE(read->pixels == image.pixels);
}

TEST(ImageCompareTest, AMissingPngSaysWhichFile) {
    std::string error;
    EXPECT_FALSE(LoadPng("/nonexistent/reference.png", error));
    // Only the start of the message is checked, since the reason after it is worded by stb_image.
    EXPECT_NE(error.find("Cannot read /nonexistent/reference.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace skewer::test
