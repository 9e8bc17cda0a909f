/*
 * Stores a texture's pixels on the CPU and hands them to the active render back end on request.
 * Pixel writes and ReadPixels() change only the CPU copy, so a change reaches the GPU when Apply()
 * or ApplyRows() runs. The format decides which of two buffers is filled, and each access branches
 * on it. Apply(true) frees that buffer and clears the readable flag, after which pixel access is
 * refused until Reinitialize() allocates again.
 */
#include "platform/render/texture.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_texture.h"

namespace skewer {

// Sizes are raised to at least 1, so the clamps to width_ - 1 and height_ - 1 in GetPixel() always
// have a valid range.
Texture::Texture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {}

Texture::~Texture() = default;

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : Texture(width, height), format_(format) {
    Allocate();
}

// Only the buffer of the current format holds width × height entries and the other stays empty;
// pixels() and alphaPixels() rely on this to return an empty span for the wrong format.
void Texture2D::Allocate() {
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (format_ == TextureFormat::Alpha8) {
        pixels_.clear();
        alpha_.assign(count, 0);
    } else {
        alpha_.clear();
        pixels_.assign(count, Color32{});
    }
}

bool Texture2D::CheckReadable(const char* action) const {
    if (readable_) return true;
    Log::Error(fmt::format("Cannot {} texture '{}': it is not readable", action, name));
    return false;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    if (!CheckReadable("read the pixels of")) return {};
    if (format_ == TextureFormat::RGBA32) return pixels_;
    std::vector<Color32> out(alpha_.size());
    std::transform(alpha_.begin(), alpha_.end(), out.begin(), AlphaOnWhite);
    return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (!CheckReadable("write the pixels of")) return false;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // The count is checked before anything is written, so a refused call leaves the old pixels
    // whole, and the copies below cannot run past the buffer.
    if (pixels.size() != count) {
        Log::Error(fmt::format("Cannot write {} pixels into texture '{}' of {} x {} pixels",
                               pixels.size(), name, width_, height_));
        return false;
    }
    if (format_ == TextureFormat::RGBA32)
        std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    else
        std::transform(pixels.begin(), pixels.end(), alpha_.begin(), [](Color32 c) { return c.a; });
    return true;
}

// Unlike the other accessors, this one logs nothing when the texture is unreadable. Out-of-range
// coordinates read the nearest edge pixel: x = -5 reads column 0.
Color32 Texture2D::GetPixel(int x, int y) const {
    if (!readable_) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    return format_ == TextureFormat::RGBA32 ? pixels_[i] : AlphaOnWhite(alpha_[i]);
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    if (!CheckReadable("write a pixel of")) return;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    if (format_ == TextureFormat::RGBA32)
        pixels_[i] = color;
    else
        alpha_[i] = color.a;
}

void Texture2D::Apply(bool makeNoLongerReadable) {
    if (!readable_) {
        CheckReadable("upload");
        return;
    }
    // The upload comes before the buffers are released, since the back end is given this texture
    // to read from.
    ActiveRenderBackend().UploadTexture(*this);
    if (makeNoLongerReadable) {
        readable_ = false;
        pixels_.clear();
        // clear() alone keeps the capacity; shrink_to_fit() asks for the memory back.
        pixels_.shrink_to_fit();
        alpha_.clear();
        alpha_.shrink_to_fit();
    }
}

void Texture2D::ApplyRows(int firstRow, int rowCount) {
    if (!readable_) {
        CheckReadable("upload");
        return;
    }
    const int from = std::clamp(firstRow, 0, height_);
    // The lower bound `from` keeps the range from turning negative. With height 64, firstRow -2
    // and rowCount 5, `from` is 0 and `to` is 3, so rows 0 to 2 are uploaded.
    const int to = std::clamp(firstRow + std::max(rowCount, 0), from, height_);
    if (to > from) ActiveRenderBackend().UploadTextureRows(*this, from, to - from);
}

void Texture2D::ReadPixels(RectInt source, int destX, int destY) {
    if (!CheckReadable("read pixels into")) return;
    // Clip so that the rectangle fits both the destination and the source.
    if (destX < 0) {
        // Moves the source along with the clipped destination so the remaining pixels keep their
        // places: destX -3 with width 10 becomes destX 0, source.x + 3 and width 7.
        source.x -= destX;
        source.width += destX;
        destX = 0;
    }
    if (destY < 0) {
        source.y -= destY;
        source.height += destY;
        destY = 0;
    }
    source.width = std::min(source.width, width_ - destX);
    source.height = std::min(source.height, height_ - destY);
    if (source.width <= 0 || source.height <= 0) return;
    std::vector<Color32> block(static_cast<size_t>(source.width) *
                               static_cast<size_t>(source.height));
    ActiveRenderBackend().ReadPixels(RenderTexture::active(), source, block);
    // `block` is packed at the clipped width while the texture has its own row length, so the copy
    // goes row by row.
    for (int row = 0; row < source.height; ++row) {
        const auto from = block.begin() + static_cast<ptrdiff_t>(row) * source.width;
        const auto to =
            static_cast<ptrdiff_t>(static_cast<size_t>(destY + row) * static_cast<size_t>(width_) +
                                   static_cast<size_t>(destX));
        if (format_ == TextureFormat::RGBA32)
            std::copy(from, from + source.width, pixels_.begin() + to);
        else
            std::transform(from, from + source.width, alpha_.begin() + to,
                           [](Color32 c) { return c.a; });
    }
}

// The format is kept but the old pixels are lost, and nothing is uploaded until Apply().
void Texture2D::Reinitialize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    readable_ = true;
    Allocate();
}

}  // namespace skewer
