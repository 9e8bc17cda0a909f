#include "platform/render/png_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>
#include <stb_image_write.h>

namespace skewer {
namespace {

// Collects the encoded PNG in memory; stb's own file writer does not check its writes.
void AppendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Writes every byte and closes the file, checking each call; returns 0 or the errno value.
// A regular file that could not be written whole is removed rather than left truncated.
int WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = 0;
    for (size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0) {
            error = ENOSPC;
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0 && regular) ::unlink(path.c_str());
    return error;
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
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(&AppendBytes, &png, image.width, image.height, 4, last, -stride))
        return fmt::format("Cannot write {}: the PNG could not be encoded", path.string());
    if (const int error = WriteFile(path, png); error != 0)
        return fmt::format("Cannot write {}: {}", path.string(), std::strerror(error));
    return {};
}

}  // namespace skewer
