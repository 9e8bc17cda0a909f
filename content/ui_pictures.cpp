#include "content/ui_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace skewer::content::ui_pictures {
namespace {

constexpr float kPi = 3.14159265f;

// A canvas of float RGBA pixels (straight alpha) that shapes are painted onto, each given by
// its signed distance in pixels (negative inside), so edges are anti-aliased over one pixel.
class Painter {
  public:
    Painter(int width, int height)
        : w_(width), h_(height), px_(static_cast<size_t>(width * height), Color{0, 0, 0, 0}) {}

    using Distance = std::function<float(Vec2)>;

    /// Paints `color` over the canvas where the shape is; `alpha` scales its opacity.
    /// The canvas goes in blocks of kBlock x kBlock pixels: a shape's distance changes by at
    /// most the distance moved, so a block whose centre lies further than its half-diagonal
    /// (and the edge's half pixel) outside the shape gets nothing and one as far inside is
    /// covered whole, which is what each of its pixels would give; only blocks on an edge are
    /// painted pixel by pixel.
    void Fill(const Distance& shape, Color color) {
        for (int by = 0; by < h_; by += kBlock)
            for (int bx = 0; bx < w_; bx += kBlock) {
                const int ex = std::min(bx + kBlock, w_), ey = std::min(by + kBlock, h_);
                const Vec2 centre(static_cast<float>(bx + ex) * 0.5f,
                                  static_cast<float>(by + ey) * 0.5f);
                const float reach =
                    glm::length(Vec2(static_cast<float>(ex - bx), static_cast<float>(ey - by))) *
                        0.5f +
                    0.5f + kSlack;
                const float d = shape(centre);
                if (d > reach) continue;
                const bool whole = d < -reach;
                for (int y = by; y < ey; ++y)
                    for (int x = bx; x < ex; ++x) {
                        const float cover =
                            whole ? 1.0f
                                  : std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
                        if (cover > 0) Over(px_[static_cast<size_t>(y * w_ + x)], color, cover);
                    }
            }
    }
    /// Multiplies every pixel's alpha by `factor`.
    void Fade(float factor) {
        for (Color& c : px_) c.a *= factor;
    }

    [[nodiscard]] std::unique_ptr<Texture2D> ToTexture() const {
        auto tex = std::make_unique<Texture2D>(w_, h_);
        std::vector<Color32> out(px_.size());
        for (size_t i = 0; i < px_.size(); ++i) out[i] = ToColor32(px_[i]);
        (void)tex->SetPixels32(out);
        tex->SetFilterMode(FilterMode::Bilinear);
        tex->Apply();
        return tex;
    }

  private:
    static constexpr int kBlock = 8;        // pixels
    static constexpr float kSlack = 0.01f;  // pixels, for the distances' rounding

    static void Over(Color& dst, Color src, float cover) {
        const float a = src.a * cover;
        const float outA = a + dst.a * (1 - a);
        if (outA <= 0) return;
        auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
    }

    int w_, h_;
    std::vector<Color> px_;
};

// Signed distances, in pixels.
Painter::Distance Circle(Vec2 c, float r) {
    return [=](Vec2 p) { return glm::length(p - c) - r; };
}
Painter::Distance RoundBox(Vec2 c, Vec2 half, float r) {
    return [=](Vec2 p) {
        const Vec2 q = glm::abs(p - c) - half + Vec2(r);
        return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}
Painter::Distance Capsule(Vec2 a, Vec2 b, float halfWidth) {
    return [=](Vec2 p) {
        const Vec2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t)) - halfWidth;
    };
}
// A ring of `width` at radius `r` around `c`, only within `halfAngle` (radians) of `direction`
// (radians), with round ends.
Painter::Distance Arc(Vec2 c, float r, float width, float direction, float halfAngle) {
    auto endAt = [&](float endAngle) {
        return c + Vec2(std::cos(endAngle), std::sin(endAngle)) * r;
    };
    const Vec2 endAbove = endAt(direction + halfAngle), endBelow = endAt(direction - halfAngle);
    return [=](Vec2 p) {
        const Vec2 d = p - c;
        float a = std::atan2(d.y, d.x) - direction;
        a = std::atan2(std::sin(a), std::cos(a));
        if (std::abs(a) <= halfAngle) return std::abs(glm::length(d) - r) - width * 0.5f;
        return glm::length(p - (a > 0 ? endAbove : endBelow)) - width * 0.5f;
    };
}
// A convex polygon, corners counter-clockwise.
Painter::Distance Convex(std::vector<Vec2> corners) {
    return [corners = std::move(corners)](Vec2 p) {
        float d = -1e9f;
        for (size_t i = 0; i < corners.size(); ++i) {
            const Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
            const Vec2 n = glm::normalize(Vec2(b.y - a.y, a.x - b.x));  // outward
            d = std::max(d, glm::dot(p - a, n));
        }
        return d;
    };
}
Painter::Distance Grow(Painter::Distance shape, float by) {
    return [=](Vec2 p) { return shape(p) - by; };
}
Painter::Distance Union(std::vector<Painter::Distance> shapes) {
    return [shapes = std::move(shapes)](Vec2 p) {
        float d = 1e9f;
        for (const auto& s : shapes) d = std::min(d, s(p));
        return d;
    };
}

constexpr Color kWhite{1, 1, 1, 1};

// The icons, drawn on a 96 x 96 grid and scaled to `size`.
Painter::Distance IconShape(Icon icon, float k) {
    auto P = [k](float x, float y) { return Vec2(x, y) * k; };
    switch (icon) {
        case Icon::Vibration: {
            auto phone = RoundBox(P(48, 48), P(15, 25), 6 * k);
            auto frame = [phone, k](Vec2 p) { return std::abs(phone(p)) - 2.5f * k; };
            return Union({frame, Capsule(P(44, 30), P(52, 30), 2 * k),
                          Arc(P(48, 48), 27 * k, 4.5f * k, 0, 0.5f),
                          Arc(P(48, 48), 27 * k, 4.5f * k, kPi, 0.5f),
                          Arc(P(48, 48), 37 * k, 4.5f * k, 0, 0.4f),
                          Arc(P(48, 48), 37 * k, 4.5f * k, kPi, 0.4f)});
        }
        case Icon::Music:
            return Union({Circle(P(33, 28), 10 * k), Circle(P(65, 36), 10 * k),
                          RoundBox(P(41, 52), P(2.5f, 24), 1 * k),
                          RoundBox(P(73, 60), P(2.5f, 24), 1 * k),
                          Convex({P(38.5f, 70), P(75.5f, 78), P(75.5f, 88), P(38.5f, 80)})});
        case Icon::Sound:
            return Union({RoundBox(P(27, 48), P(8, 10), 2 * k),
                          Convex({P(33, 38), P(52, 20), P(52, 76), P(33, 58)}),
                          Arc(P(52, 48), 14 * k, 5 * k, 0, 0.75f),
                          Arc(P(52, 48), 26 * k, 5 * k, 0, 0.75f)});
    }
    return Circle(P(48, 48), 0);
}

}  // namespace

std::unique_ptr<Texture2D> RoundedSquare(int size, int radius) {
    Painter p(size, size);
    const float h = size * 0.5f;
    p.Fill(RoundBox({h, h}, {h - 0.5f, h - 0.5f}, static_cast<float>(radius)), kWhite);
    return p.ToTexture();
}

std::unique_ptr<Texture2D> Disc(int size) {
    Painter p(size, size);
    const float h = size * 0.5f;
    p.Fill(Circle({h, h}, h - 1), kWhite);
    return p.ToTexture();
}

std::unique_ptr<Texture2D> Ring(int size, int width) {
    Painter p(size, size);
    const float h = size * 0.5f;
    p.Fill(Circle({h, h}, h - width), {1, 1, 1, 0.25f});
    auto disc = Circle({h, h}, h - 1 - width * 0.5f);
    p.Fill([disc, width](Vec2 q) { return std::abs(disc(q)) - width * 0.5f; }, kWhite);
    return p.ToTexture();
}

std::unique_ptr<Texture2D> Coin(int size) {
    Painter p(size, size);
    const float h = size * 0.5f, k = size / 64.0f;
    p.Fill(Circle({h, h - k}, h - 1), {0.55f, 0.32f, 0.02f, 1});  // edge, a little lower
    p.Fill(Circle({h, h + k}, h - 3 * k), {0.98f, 0.72f, 0.10f, 1});
    p.Fill(Circle({h, h + k}, h - 9 * k), {1.0f, 0.84f, 0.25f, 1});
    auto inner = Circle({h, h + k}, h - 15 * k);
    p.Fill([inner, k](Vec2 q) { return std::abs(inner(q)) - 1.5f * k; }, {0.85f, 0.55f, 0.05f, 1});
    p.Fill(Capsule({h - 10 * k, h + 14 * k}, {h - 2 * k, h + 19 * k}, 3 * k), {1, 1, 0.9f, 0.8f});
    return p.ToTexture();
}

std::unique_ptr<Texture2D> Hand(int size) {
    Painter p(size, size);
    const float k = size / 96.0f;
    auto P = [k](float x, float y) { return Vec2(x, y) * k; };
    auto hand = Union({Capsule(P(46, 40), P(46, 84), 8 * k),       // the pointing finger
                       RoundBox(P(52, 28), P(19, 20), 9 * k),      // the palm and folded fingers
                       Capsule(P(34, 30), P(25, 48), 6.5f * k)});  // the thumb
    p.Fill(Grow(hand, 3.5f * k), {0.12f, 0.12f, 0.16f, 1});
    p.Fill(hand, kWhite);
    // The folded fingers' lines.
    for (float y : {18.0f, 28.0f})
        p.Fill(Capsule(P(58, y), P(68, y), 1.2f * k), {0.55f, 0.57f, 0.65f, 1});
    return p.ToTexture();
}

std::unique_ptr<Texture2D> VerticalGradient(int height, Color bottom, Color top) {
    auto tex = std::make_unique<Texture2D>(1, height);
    for (int y = 0; y < height; ++y) {
        const float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0;
        tex->SetPixel(
            0, y,
            ToColor32({bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                       bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t}));
    }
    tex->SetFilterMode(FilterMode::Bilinear);
    tex->Apply();
    return tex;
}

namespace {

/// Dims the painted icon and crosses it out in red: the look of a setting that is off.
void CrossOut(Painter& p, float k) {
    p.Fade(0.5f);
    const Vec2 a = Vec2(20, 78) * k, b = Vec2(78, 18) * k;
    p.Fill(Capsule(a, b, 7 * k), kWhite);
    p.Fill(Capsule(a, b, 4.5f * k), {0.92f, 0.15f, 0.2f, 1});
}

}  // namespace

std::unique_ptr<Texture2D> SettingIcon(Icon icon, bool on, int size) {
    Painter p(size, size);
    const float k = size / 96.0f;
    p.Fill(IconShape(icon, k), kWhite);
    if (!on) CrossOut(p, k);
    return p.ToTexture();
}

SettingIcons SettingIconPair(Icon icon, int size) {
    Painter p(size, size);
    const float k = size / 96.0f;
    p.Fill(IconShape(icon, k), kWhite);
    SettingIcons icons;
    icons.on = p.ToTexture();
    CrossOut(p, k);
    icons.off = p.ToTexture();
    return icons;
}

}  // namespace skewer::content::ui_pictures
