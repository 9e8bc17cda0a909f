#include "platform/render/font.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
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

Font::Font(const std::filesystem::path& path) {
    auto fail = [&](const std::string& reason) {
        Log::Error(fmt::format("Cannot load the font {}: {}", path.string(), reason));
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(std::strerror(errno));
        return;
    }
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        fail("not a TrueType font");
        return;
    }

    // stb rasterises with rows from the top; the atlas texture has rows from the bottom.
    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pack;
    std::array<std::array<stbtt_packedchar, kCount>, kBakeHeights.size()> packed{};
    bool ok = stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize - kWhiteRows,
                              kAtlasSize, 1, nullptr) != 0;
    if (ok) {
        for (size_t b = 0; ok && b < kBakeHeights.size(); ++b) {
            // Twice across for smooth sub-pixel pen positions; the 2D pass puts baselines on
            // whole pixels, so only the sizes that get scaled up a lot need it vertically.
            stbtt_PackSetOversampling(&pack, 2, kBakeHeights[b] >= kTallBake ? 2 : 1);
            ok = stbtt_PackFontRange(&pack, data.data(), 0, kBakeHeights[b], kFirst, kCount,
                                     packed[b].data()) != 0;
        }
        stbtt_PackEnd(&pack);
    }
    if (!ok) {
        fail("its letters do not fit the atlas");
        return;
    }

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, 1);
    ascent_ = static_cast<float>(ascent) * scale;
    lineGap_ = static_cast<float>(ascent - descent + gap) * scale;

    for (size_t b = 0; b < kBakeHeights.size(); ++b)
        for (int i = 0; i < kCount; ++i) {
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed[b].data(), kAtlasSize, kAtlasSize, i, &x, &y, &q, 0);
            // The space has no outline, only an advance.
            const bool blank =
                stbtt_IsGlyphEmpty(&info, stbtt_FindGlyphIndex(&info, kFirst + i)) != 0;
            bakes_[b][static_cast<size_t>(i)] = {
                .box = blank ? Rect{} : Rect{q.x0, -q.y1, q.x1 - q.x0, q.y1 - q.y0},
                .uv = blank ? Rect{} : Rect{q.s0, 1 - q.t1, q.s1 - q.s0, q.t1 - q.t0},
                .advance = x};
        }

    atlas_ = std::make_unique<Texture2D>(kAtlasSize, kAtlasSize);
    atlas_->name = "FontAtlas";
    std::vector<Color32> pixels(coverage.size());
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            const unsigned char c =
                coverage[static_cast<size_t>((kAtlasSize - 1 - y) * kAtlasSize + x)];
            pixels[static_cast<size_t>(y * kAtlasSize + x)] = {255, 255, 255, c};
        }
    // The white square sits in the free rows at the bottom left.
    for (int y = 1; y < kWhiteRows - 1; ++y)
        for (int x = 1; x < kWhiteRows - 1; ++x)
            pixels[static_cast<size_t>(y * kAtlasSize + x)] = {255, 255, 255, 255};
    whiteUv_ = Vec2(kWhiteRows * 0.5f) / static_cast<float>(kAtlasSize);
    (void)atlas_->SetPixels32(pixels);
    atlas_->Apply();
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
    GlyphQuad g = bakes_[b][static_cast<size_t>(index)];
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
