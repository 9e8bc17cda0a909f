#include "platform/render/png_writer.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <string>

#include "platform/files/whole_file.h"

namespace skewer {
namespace {

// Collects the encoded PNG in memory; stb's own file writer does not check its writes.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

}  // namespace

std::string WritePng(const std::filesystem::path& path, const Image& image) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return fmt::format("Cannot write {}: the image has no pixels", path.string());
    // PNG rows run from the top: start at the last row and step backwards.
    const int stride = image.width * 4;
    const auto* last = reinterpret_cast<const unsigned char*>(
        image.pixels.data() +
        static_cast<size_t>(image.height - 1) * static_cast<size_t>(image.width));
    std::string png;
    if (!stbi_write_png_to_func(&AppendBytes, &png, image.width, image.height, 4, last, -stride))
        return fmt::format("Cannot write {}: the PNG could not be encoded", path.string());
    return WriteWholeFile(path, png);
}

}  // namespace skewer
