#include "platform/render/png_writer.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>
#include <stb_image_write.h>

namespace skewer {

std::string WritePng(const std::filesystem::path& path, const Image& image) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return fmt::format("Cannot write {}: the image has no pixels", path.string());
    // PNG rows run from the top: start at the last row and step backwards.
    const int stride = image.width * 4;
    const auto* last = reinterpret_cast<const unsigned char*>(
        image.pixels.data() +
        static_cast<size_t>(image.height - 1) * static_cast<size_t>(image.width));
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, last, -stride)) {
        const char* reason = errno ? std::strerror(errno) : "the file could not be written";
        return fmt::format("Cannot write {}: {}", path.string(), reason);
    }
    return {};
}

}  // namespace skewer
