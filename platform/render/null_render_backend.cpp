#include "platform/render/null_render_backend.h"

#include <algorithm>

#include "platform/render/texture_resample.h"

namespace skewer {
namespace {

// The null back end's "GPU" copy: the pixels in memory.
class MemoryImage final : public GpuTexture {
  public:
    Image image;
};

// Returns the texture's memory image for back end `serial`, making an empty one (transparent
// black at the texture's size) when it has none from this back end. A readable Texture2D whose
// copy came from another back end is uploaded from its pixels.
Image& ImageOf(const Texture& texture, uint64_t serial) {
    Texture::GpuSlot& slot = texture.gpu();
    auto* mem = slot.backend == serial ? dynamic_cast<MemoryImage*>(slot.data.get()) : nullptr;
    if (!mem) {
        auto fresh = std::make_unique<MemoryImage>();
        mem = fresh.get();
        slot.data = std::move(fresh);
        slot.backend = serial;
        const auto* t2d = dynamic_cast<const Texture2D*>(&texture);
        if (t2d && t2d->isReadable()) {
            mem->image = {
                t2d->width(), t2d->height(), {t2d->pixels().begin(), t2d->pixels().end()}};
        }
    }
    Image& img = mem->image;
    if (img.width != texture.width() || img.height != texture.height()) {
        img.width = texture.width();
        img.height = texture.height();
        img.pixels.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height),
                          Color32{});
    }
    return img;
}

}  // namespace

void NullRenderBackend::UploadTexture(const Texture2D& texture) {
    Image& img = ImageOf(texture, serial());
    std::copy(texture.pixels().begin(), texture.pixels().end(), img.pixels.begin());
}

void NullRenderBackend::Blit(const Texture& source, RenderTexture& target) {
    const Image& from = ImageOf(source, serial());
    Image& to = ImageOf(target, serial());
    if (source.filterMode() == FilterMode::Bilinear) {
        to.pixels = ResampleBilinear(from.pixels, from.width, from.height, to.width, to.height);
        return;
    }
    for (int y = 0; y < to.height; ++y)
        for (int x = 0; x < to.width; ++x) {
            const int sx = std::min(from.width - 1, x * from.width / to.width);
            const int sy = std::min(from.height - 1, y * from.height / to.height);
            to.pixels[static_cast<size_t>(y * to.width + x)] = from.at(sx, sy);
        }
}

void NullRenderBackend::ReadPixels(const RenderTexture* source, RectInt rect,
                                   std::span<Color32> out) {
    if (!source) {
        // The drawn frame is its clear colour everywhere.
        for (int row = 0; row < rect.height; ++row)
            for (int col = 0; col < rect.width; ++col) {
                const int x = rect.x + col, y = rect.y + row;
                const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
                out[static_cast<size_t>(row * rect.width + col)] = inside ? clear_ : Color32{};
            }
        return;
    }
    const Image& from = ImageOf(*source, serial());
    for (int row = 0; row < rect.height; ++row)
        for (int col = 0; col < rect.width; ++col) {
            const int x = rect.x + col, y = rect.y + row;
            const bool inside = x >= 0 && y >= 0 && x < from.width && y < from.height;
            out[static_cast<size_t>(row * rect.width + col)] = inside ? from.at(x, y) : Color32{};
        }
}

int NullRenderBackend::DrawFrame(const FrameData& frame) {
    width_ = frame.width;
    height_ = frame.height;
    clear_ = ToColor32(frame.clearColor);
    return frame.drawCallCount();
}

std::unique_ptr<RenderBackend> MakeNullRenderBackend() {
    return std::make_unique<NullRenderBackend>();
}

}  // namespace skewer
