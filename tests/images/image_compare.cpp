/*
 * Judges two images pixel by pixel and loads the PNG files they may come from. A pixel differs
 * when its worst channel is over the tolerance, and the comparison passes while the share of such
 * pixels stays within the limit. The same loop paints the difference image. Images of different
 * sizes are never compared: the result comes back early with no difference image, and the
 * description then gives only the sizes.
 */
#include "tests/images/image_compare.h"

#include <fmt/format.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>

namespace skewer::test {
namespace {

// Returns the largest difference between the channels of `a` and `b`, counts.
int ChannelDifference(Color32 a, Color32 b) {
    // The 8-bit channels are promoted to int before subtracting, so a negative difference does not
    // wrap.
    return std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// Returns `c` as an opaque grey a third as bright, so that red marks stand out on it.
Color32 Dimmed(Color32 c) {
    // The sum is at most 765, so the grey is at most 85 and fits the byte.
    const auto grey = static_cast<uint8_t>((c.r + c.g + c.b) / 9);
    return {grey, grey, grey, 255};
}

}  // namespace

Comparison Compare(const Image& actual, const Image& reference, Tolerance tolerance) {
    Comparison c;
    // The pixel counts are checked too, because the loop below indexes both vectors with one
    // bound.
    c.sameSize = actual.width == reference.width && actual.height == reference.height &&
                 actual.pixels.size() == reference.pixels.size();
    if (!c.sameSize) return c;
    c.total = static_cast<int64_t>(reference.pixels.size());
    // The copied pixels only give the vector its size; the loop overwrites each of them.
    c.diff = {.width = reference.width, .height = reference.height, .pixels = reference.pixels};
    for (size_t i = 0; i < reference.pixels.size(); ++i) {
        const int d = ChannelDifference(actual.pixels[i], reference.pixels[i]);
        c.largest = std::max(c.largest, d);
        if (d > tolerance.channel) {
            ++c.differing;
            c.diff.pixels[i] = {255, 0, 0, 255};
        } else {
            c.diff.pixels[i] = Dimmed(reference.pixels[i]);
        }
    }
    c.passes = static_cast<double>(c.differing) <= tolerance.share * static_cast<double>(c.total);
    return c;
}

std::string Describe(const Comparison& c, const Image& actual, const Image& reference,
                     Tolerance tolerance) {
    if (!c.sameSize)
        return fmt::format("the image is {} x {}, the reference {} x {}", actual.width,
                           actual.height, reference.width, reference.height);
    // Two empty images have a total of 0, which must not be divided by.
    const double percent = c.total ? 100.0 * static_cast<double>(c.differing) / c.total : 0.0;
    return fmt::format(
        "{} of {} pixels ({:.2f} %) differ by more than {} counts (largest {}); {:.2f} % may",
        c.differing, c.total, percent, tolerance.channel, c.largest, 100.0 * tolerance.share);
}

std::optional<Image> LoadPng(const std::filesystem::path& path, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds; the file's own channel count goes to channels
    // and is not used.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = fmt::format("Cannot read {}: {}", path.string(), stbi_failure_reason());
        return std::nullopt;
    }
    // PNG rows run from the top, an Image's from the bottom.
    Image image{.width = width, .height = height, .pixels = {}};
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // This relies on Color32 being exactly four bytes in the order r, g, b, a.
    const auto* pixels = reinterpret_cast<const Color32*>(data);
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + static_cast<size_t>(height - 1 - y) * width, width,
                    image.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    stbi_image_free(data);
    return image;
}

}  // namespace skewer::test
