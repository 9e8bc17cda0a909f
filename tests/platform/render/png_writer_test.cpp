// PNG files: rows written top first, read back with the image loader.
#include <gtest/gtest.h>

#include <filesystem>

#include <stb_image.h>

#include "platform/render/png_writer.h"
#include "tests/support/temp_file.h"

namespace skewer {
namespace {

TEST(PngWriterTest, WritesTopRowFirstAndAllChannels) {
    const test::TempFile file("png_writer", ".png");
    const auto& path = file.path();
    // 2 × 2, rows from the bottom: red, green below; blue, half-transparent white above.
    const Image image{
        2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}}};
    ASSERT_EQ(WritePng(path, image), "");
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // The file's first row is the image's top row.
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[7], 128);
    EXPECT_EQ(px[8], 255);   // bottom left: red
    EXPECT_EQ(px[13], 255);  // bottom right: green
    stbi_image_free(px);
}

TEST(PngWriterTest, FailuresNameTheFileAndTheReason) {
    const Image image{1, 1, {{1, 2, 3, 4}}};
    EXPECT_EQ(WritePng("/nonexistent-folder/shot.png", image),
              "Cannot write /nonexistent-folder/shot.png: No such file or directory");
    const test::TempFile empty("png_writer_empty", ".png");
    EXPECT_EQ(WritePng(empty.path(), Image{}),
              "Cannot write " + empty.path().string() + ": the image has no pixels");
    EXPECT_FALSE(std::filesystem::exists(empty.path()));
    // A full disk: every write fails, which the encoder's own file writer never noticed.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(WritePng("/dev/full", image), "Cannot write /dev/full: No space left on device");
        EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "only regular files are removed";
    }
}

}  // namespace
}  // namespace skewer
