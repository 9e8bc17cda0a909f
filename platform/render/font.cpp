#include "platform/render/font.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <stb_truetype.h>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace skewer {
namespace {

constexpr int kAtlasSize = 1024;
constexpr int kWhiteRows = 8;    // kept free at the bottom of the atlas for the white square
constexpr float kTallBake = 32;  // bakes from this height up are oversampled vertically too

}  // namespace

/// What baking more heights needs: the font file and stb's packer, which remembers where the
/// letters baked so far lie. The letters' coverage is rasterised into a scratch image for each
/// bake (rows from the top, as stb writes them) and copied into the atlas, the only copy kept.
struct Font::Packer {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    stbtt_pack_context pack{};
    bool packing = false;
    bool full = false;  // a bake did not fit: no more are tried

    ~Packer() {
        if (packing) stbtt_PackEnd(&pack);
    }
};

Font::Font(const std::filesystem::path& path) {
    auto fail = [&](const std::string& reason) {
        Log::Error(fmt::format("Cannot load the font {}: {}", path.string(), reason));
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(std::strerror(errno));
        return;
    }
    auto packer = std::make_unique<Packer>();
    // In one read: the file is most of a megabyte.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        packer->data.resize(static_cast<size_t>(size));
        if (!in.read(reinterpret_cast<char*>(packer->data.data()), size)) packer->data.clear();
    }
    const std::vector<unsigned char>& data = packer->data;
    stbtt_fontinfo& info = packer->info;
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        fail("not a TrueType font");
        return;
    }
    packer->packing = stbtt_PackBegin(&packer->pack, nullptr, kAtlasSize, kAtlasSize - kWhiteRows,
                                      kAtlasSize, 1, nullptr) != 0;
    if (!packer->packing) {
        fail("its letters do not fit the atlas");
        return;
    }

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, 1);
    ascent_ = static_cast<float>(ascent) * scale;
    lineGap_ = static_cast<float>(ascent - descent + gap) * scale;

    // One channel, white with the letters' coverage as alpha, filled in as they are baked (see
    // BakeAt); the white square sits in the free rows at the bottom left.
    atlas_ = std::make_unique<Texture2D>(kAtlasSize, kAtlasSize, TextureFormat::Alpha8);
    atlas_->name = "FontAtlas";
    for (int y = 1; y < kWhiteRows - 1; ++y)
        for (int x = 1; x < kWhiteRows - 1; ++x) atlas_->SetPixel(x, y, {255, 255, 255, 255});
    whiteUv_ = Vec2(kWhiteRows * 0.5f) / static_cast<float>(kAtlasSize);
    atlas_->Apply();
    packer_ = std::move(packer);
}

const Font::Bake& Font::BakeAt(size_t b) const {
    if (baked_[b] || !packer_ || packer_->full) return bakes_[b];
    Packer& p = *packer_;
    std::array<stbtt_packedchar, kCount> packed{};
    // Twice across for smooth sub-pixel pen positions; the 2D pass puts baselines on whole
    // pixels, so only the sizes that get scaled up a lot need it vertically.
    stbtt_PackSetOversampling(&p.pack, 2, kBakeHeights[b] >= kTallBake ? 2 : 1);
    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    p.pack.pixels = coverage.data();
    const bool fits = stbtt_PackFontRange(&p.pack, p.data.data(), 0, kBakeHeights[b], kFirst,
                                          kCount, packed.data()) != 0;
    p.pack.pixels = nullptr;
    if (!fits) {
        p.full = true;
        Log::Error(
            fmt::format("The font's letters at {} px do not fit its atlas", kBakeHeights[b]));
        return bakes_[b];
    }
    baked_[b] = true;
    for (int i = 0; i < kCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), kAtlasSize, kAtlasSize, i, &x, &y, &q, 0);
        // The space has no outline, only an advance.
        const bool blank =
            stbtt_IsGlyphEmpty(&p.info, stbtt_FindGlyphIndex(&p.info, kFirst + i)) != 0;
        bakes_[b][static_cast<size_t>(i)] = {
            .box = blank ? Rect{} : Rect{q.x0, -q.y1, q.x1 - q.x0, q.y1 - q.y0},
            .uv = blank ? Rect{} : Rect{q.s0, 1 - q.t1, q.s1 - q.s0, q.t1 - q.t0},
            .advance = x};
    }
    // stb rasterises with rows from the top; the atlas texture has rows from the bottom. Only
    // the rows of this bake's letters (and their padding) change.
    int top = kAtlasSize, bottom = 0;
    for (const stbtt_packedchar& c : packed) {
        top = std::min(top, static_cast<int>(c.y0) - 1);
        bottom = std::max(bottom, static_cast<int>(c.y1) + 1);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, kAtlasSize - kWhiteRows);
    // Letters of earlier bakes lie in other rectangles; in these rows only this bake's are new,
    // so they are added to what the rows hold.
    const std::span<uint8_t> alpha = atlas_->alphaPixels();
    for (int row = top; row < bottom; ++row) {
        const size_t from = static_cast<size_t>(row) * kAtlasSize;
        const size_t to = static_cast<size_t>(kAtlasSize - 1 - row) * kAtlasSize;
        for (size_t x = 0; x < static_cast<size_t>(kAtlasSize); ++x)
            alpha[to + x] = std::max(alpha[to + x], coverage[from + x]);
    }
    if (bottom > top) atlas_->ApplyRows(kAtlasSize - bottom, bottom - top);
    return bakes_[b];
}

Font::~Font() = default;

Font& Font::Default() {
    static Font font(Application::fontFolder() / kRegularFile);
    return font;
}

Font& Font::Bold() {
    static Font font(Application::fontFolder() / kBoldFile);
    return font;
}

size_t Font::BakeFor(float pixelHeight) {
    for (size_t b = 0; b < kBakeHeights.size(); ++b)
        if (kBakeHeights[b] >= pixelHeight - 1e-3f) return b;
    return kBakeHeights.size() - 1;
}

GlyphQuad Font::Glyph(char c, float pixelHeight) const {
    int index = static_cast<unsigned char>(c) - kFirst;
    if (index < 0 || index >= kCount) index = '?' - kFirst;
    const size_t b = BakeFor(pixelHeight);
    const float s = pixelHeight / kBakeHeights[b];
    GlyphQuad g = BakeAt(b)[static_cast<size_t>(index)];
    g.box = {g.box.x * s, g.box.y * s, g.box.width * s, g.box.height * s};
    g.advance *= s;
    return g;
}

float Font::Ascent(float pixelHeight) const {
    return ascent_ * pixelHeight;
}

float Font::LineHeight(float pixelHeight) const {
    return lineGap_ * pixelHeight;
}

Vec2 Font::Measure(std::string_view text, float pixelHeight) const {
    float widest = 0, line = 0;
    int lines = 1;
    for (char c : text) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += Glyph(c, pixelHeight).advance;
    }
    widest = std::max(widest, line);
    return {widest, static_cast<float>(lines - 1) * LineHeight(pixelHeight) + pixelHeight};
}

}  // namespace skewer
