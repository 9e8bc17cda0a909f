#pragma once
// Compares a screenshot with its reference image within a tolerance, and draws where they
// differ. Used by the image regression tests.
//
// Use:
//   std::string error;
//   const std::optional<Image> reference = test::LoadPng("level_start.png", error);
//   const test::Comparison c = test::Compare(actual, *reference, test::kScreenshotTolerance);
//   if (!c.passes) WritePng("level_start.diff.png", c.diff);

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/image.h"

namespace skewer::test {

struct Tolerance {
    int channel = 0;   ///< counts (0..255) a channel may differ by before its pixel differs
    double share = 0;  ///< share (0..1) of all pixels that may differ
};

/// What the screenshot tests allow. On one machine llvmpipe draws the same pixels every run
/// (with no multisampling: a software renderer gets none), but edges are rasterised
/// differently across Mesa versions and drivers, and
/// blending rounds differently on other hardware: such changes move a few edge pixels by a
/// few tens of counts. 24 counts (about 10 %) in a channel and 0.5 % of the pixels (about
/// 650 of a 270 x 480 image) let that through, while a moved character, a missing mesh, a
/// wrong colour or a label out of place changes far more.
inline constexpr Tolerance kScreenshotTolerance{.channel = 24, .share = 0.005};

struct Comparison {
    bool sameSize = false;
    int64_t differing = 0;  ///< pixels with a channel over the tolerance
    int64_t total = 0;      ///< pixels compared (0 when the sizes differ)
    int largest = 0;        ///< largest channel difference found, counts
    bool passes = false;    ///< same size, and no more than the allowed share differs
    /// The reference dimmed to grey, with each differing pixel in full red; empty when the
    /// sizes differ.
    Image diff;
};

/// Compares `actual` with `reference` pixel by pixel, all four channels.
[[nodiscard]] Comparison Compare(const Image& actual, const Image& reference, Tolerance tolerance);

/// Returns one line that says how `c` came out, e.g. "812 of 129600 pixels (0.63 %) differ by
/// more than 24 counts (largest 201); 0.50 % may".
[[nodiscard]] std::string Describe(const Comparison& c, const Image& actual, const Image& reference,
                                   Tolerance tolerance);

/// Reads a PNG file as RGBA; nothing, with `error` naming the file and the reason, when it
/// cannot be read.
[[nodiscard]] std::optional<Image> LoadPng(const std::filesystem::path& path, std::string& error);

}  // namespace skewer::test
