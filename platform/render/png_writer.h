#pragma once
// Writes images as PNG files (screenshots, test output), whole or not at all (whole_file.h).
//
// Use:
//   if (std::string error = WritePng("shot.png", renderer.ReadFrame()); !error.empty())
//       Log::Error(error);

#include <filesystem>
#include <string>

#include "platform/render/image.h"

namespace skewer {

/// Writes `image` to `path` as an 8-bit RGBA PNG (top row first, as viewers expect); returns
/// an empty string, or a message naming the file and the reason.
[[nodiscard]] std::string WritePng(const std::filesystem::path& path, const Image& image);

}  // namespace skewer
