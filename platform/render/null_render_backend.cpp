#include "platform/render/null_render_backend.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skewer {
namespace {

// The null back end's "GPU" copy: the pixels in memory, RGBA or, for an Alpha8 texture, its
// alpha alone (a GPU keeps such a texture small too).
class MemoryImage final : public GpuTexture {
  public:
    Image image;                 // RGBA: the pixels; Alpha8: the size only
    std::vector<uint8_t> alpha;  // Alpha8: the pixels
    bool alphaOnly = false;
};

// Copies rows [first, first + count) of the texture's pixels into its memory copy.
void CopyRows(const Texture2D& texture, MemoryImage& mem, int first, int count) {
    const size_t begin = static_cast<size_t>(first) * static_cast<size_t>(texture.width());
    const size_t end = begin + static_cast<size_t>(count) * static_cast<size_t>(texture.width());
    if (mem.alphaOnly) {
        const auto from = texture.alphaPixels();
        if (end <= from.size() && end <= mem.alpha.size())
            std::copy(from.begin() + static_cast<ptrdiff_t>(begin),
                      from.begin() + static_cast<ptrdiff_t>(end),
                      mem.alpha.begin() + static_cast<ptrdiff_t>(begin));
        return;
    }
    const auto from = texture.pixels();
    if (end <= from.size() && end <= mem.image.pixels.size())
        std::copy(from.begin() + static_cast<ptrdiff_t>(begin),
                  from.begin() + static_cast<ptrdiff_t>(end),
                  mem.image.pixels.begin() + static_cast<ptrdiff_t>(begin));
}

// Returns the texture's memory copy for back end `serial`, making an empty one (transparent
// black at the texture's size) when it has none from this back end. A readable Texture2D whose
// copy came from another back end is uploaded from its pixels.
MemoryImage& MemoryOf(const Texture& texture, uint64_t serial) {
    Texture::GpuSlot& slot = texture.gpu();
    auto* mem = slot.backend == serial ? dynamic_cast<MemoryImage*>(slot.data.get()) : nullptr;
    const auto* t2d = dynamic_cast<const Texture2D*>(&texture);
    const bool fresh = !mem;
    if (fresh) {
        auto made = std::make_unique<MemoryImage>();
        mem = made.get();
        slot.data = std::move(made);
        slot.backend = serial;
    }
    const bool alphaOnly = t2d && t2d->format() == TextureFormat::Alpha8;
    Image& img = mem->image;
    if (fresh || img.width != texture.width() || img.height != texture.height() ||
        mem->alphaOnly != alphaOnly) {
        img.width = texture.width();
        img.height = texture.height();
        const size_t count = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
        mem->alphaOnly = alphaOnly;
        img.pixels.assign(alphaOnly ? 0 : count, Color32{});
        mem->alpha.assign(alphaOnly ? count : 0, 0);
        if (fresh && t2d && t2d->isReadable()) CopyRows(*t2d, *mem, 0, t2d->height());
    }
    return *mem;
}

// Returns the texture's memory copy as RGBA pixels (an Alpha8 one is white with its alpha).
const Image& ImageOf(const Texture& texture, uint64_t serial, Image& scratch) {
    const MemoryImage& mem = MemoryOf(texture, serial);
    if (!mem.alphaOnly) return mem.image;
    scratch = {mem.image.width, mem.image.height, std::vector<Color32>(mem.alpha.size())};
    std::transform(mem.alpha.begin(), mem.alpha.end(), scratch.pixels.begin(), AlphaOnWhite);
    return scratch;
}

// Returns a render texture's (always RGBA) memory image.
Image& TargetOf(const Texture& texture, uint64_t serial) {
    return MemoryOf(texture, serial).image;
}

// Where output pixel `i` of `to` samples a source `from` pixels wide: the lower source pixel,
// the next one (edges clamp) and the next one's weight. As OpenGL does, the output pixel's
// centre maps onto the source: s = (i + 0.5) × from / to, in source pixels.
struct Tap {
    int lo, hi;
    float t;
};

std::vector<Tap> Taps(int from, int to, FilterMode filter) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double s = (i + 0.5) * from / to;
        if (filter == FilterMode::Point) {
            const int n = std::min(from - 1, static_cast<int>(s));
            taps[static_cast<size_t>(i)] = {n, n, 0};
            continue;
        }
        // Bilinear: between the two source centres around s - 0.5.
        const double c = s - 0.5;
        const int lo = static_cast<int>(std::floor(c));
        taps[static_cast<size_t>(i)] = {std::clamp(lo, 0, from - 1),
                                        std::clamp(lo + 1, 0, from - 1),
                                        static_cast<float>(c - lo)};
    }
    return taps;
}

// Returns `from` scaled to width × height as the OpenGL back end's copy draws it (no mipmaps).
std::vector<Color32> SampleAtPixelCentres(const Image& from, int width, int height,
                                          FilterMode filter) {
    std::vector<Color32> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    const std::vector<Tap> xs = Taps(from.width, width, filter);
    const std::vector<Tap> ys = Taps(from.height, height, filter);
    auto mix = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d, float tx, float ty) {
        const float bottom = a + (b - a) * tx;
        const float top = c + (d - c) * tx;
        return static_cast<uint8_t>(std::lround(bottom + (top - bottom) * ty));
    };
    for (int y = 0; y < height; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Tap& tx = xs[static_cast<size_t>(x)];
            const Color32 p00 = from.at(tx.lo, ty.lo), p10 = from.at(tx.hi, ty.lo);
            const Color32 p01 = from.at(tx.lo, ty.hi), p11 = from.at(tx.hi, ty.hi);
            out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = {
                mix(p00.r, p10.r, p01.r, p11.r, tx.t, ty.t),
                mix(p00.g, p10.g, p01.g, p11.g, tx.t, ty.t),
                mix(p00.b, p10.b, p01.b, p11.b, tx.t, ty.t),
                mix(p00.a, p10.a, p01.a, p11.a, tx.t, ty.t)};
        }
    }
    return out;
}

}  // namespace

void NullRenderBackend::UploadTexture(const Texture2D& texture) {
    CopyRows(texture, MemoryOf(texture, serial()), 0, texture.height());
}

void NullRenderBackend::UploadTextureRows(const Texture2D& texture, int firstRow, int rowCount) {
    CopyRows(texture, MemoryOf(texture, serial()), firstRow, rowCount);
}

void NullRenderBackend::Blit(const Texture& source, RenderTexture& target) {
    Image scratch;
    const Image& from = ImageOf(source, serial(), scratch);
    Image& to = TargetOf(target, serial());
    to.pixels = SampleAtPixelCentres(from, to.width, to.height, source.filterMode());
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
    const Image& from = TargetOf(*source, serial());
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
