// skewer-icon: paints the game's icon at build time, so that no binary picture is kept in the
// tree: a spear across a sky-to-sea square, with three red enemies on its shaft, as the game
// shows them. The picture fills the whole square (a phone's launcher cuts its own shape out
// of it; everything that matters sits inside the middle 80 %).
//
//   skewer-icon OUT.png SIZE        (SIZE in pixels, 16 to 2048)
//
// Each pixel is the mean of 4 x 4 samples, so the edges are smooth at every size.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/image.h"
#include "platform/render/png_writer.h"

namespace {

using skewer::Color32;

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Distance from p to the segment a-b (all in units of the icon's side, 0..1).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The colour at (x, y), y down, both 0..1.
Rgb Sample(float x, float y) {
    const Rgb sky{0.47f, 0.75f, 0.95f}, sea{0.11f, 0.42f, 0.70f};
    Rgb c = Mix(sky, sea, y);
    // The spear: from the lower left to the upper right, a point at its end.
    const float ax = 0.14f, ay = 0.86f, bx = 0.74f, by = 0.26f;
    if (SegmentDistance(x, y, ax, ay, bx, by) < 0.035f) c = {0.55f, 0.36f, 0.20f};
    // The point: a triangle past the shaft's end, along the same line.
    const float ux = (bx - ax), uy = (by - ay);
    const float len = std::hypot(ux, uy);
    const float dx = ux / len, dy = uy / len;  // along the spear
    const float along = (x - bx) * dx + (y - by) * dy;
    const float across = std::fabs((x - bx) * -dy + (y - by) * dx);
    if (along > -0.02f && along < 0.16f && across < 0.075f * (1 - (along + 0.02f) / 0.18f))
        c = {0.85f, 0.87f, 0.90f};
    // Three enemies on the shaft, the middle one the largest.
    const float spots[3][3] = {
        {0.30f, 0.70f, 0.085f}, {0.45f, 0.55f, 0.10f}, {0.60f, 0.40f, 0.085f}};
    for (const auto& s : spots) {
        const float d = std::hypot(x - s[0], y - s[1]);
        if (d < s[2]) {
            const float shade = 1 - 0.35f * d / s[2];  // lighter in the middle
            c = {0.88f * shade, 0.20f * shade, 0.18f * shade};
        }
    }
    return c;
}

Color32 ToPixel(Rgb c) {
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * 255));
    };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: skewer-icon OUT.png SIZE\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || size < 16 || size > 2048) {
        std::fprintf(stderr, "skewer-icon: SIZE must be a whole number from 16 to 2048, not '%s'\n",
                     argv[2]);
        return 2;
    }
    constexpr int kSamples = 4;  // per side of a pixel
    skewer::Image image{static_cast<int>(size), static_cast<int>(size), {}};
    image.pixels.resize(static_cast<size_t>(size * size));
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(col) + (sx + 0.5f) / kSamples) / size;
                    const float y = (static_cast<float>(row) + (sy + 0.5f) / kSamples) / size;
                    const Rgb s = Sample(x, y);
                    sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b};
                }
            const float n = kSamples * kSamples;
            // Image rows run from the bottom; `row` counts from the top.
            image.pixels[static_cast<size_t>((size - 1 - row) * size + col)] =
                ToPixel({sum.r / n, sum.g / n, sum.b / n});
        }
    }
    if (const std::string error = skewer::WritePng(argv[1], image); !error.empty()) {
        std::fprintf(stderr, "skewer-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
