/*
 * Draws a level as a flat picture seen from above, in pixels whose y runs up. DrawLevelMap lays
 * out the key first, since its height decides how much room the map has. FitLevel then picks the
 * scale and the number of strips, and the level's parts are drawn again for each strip through a
 * Pen that cuts them to that strip's box. World x and z become pixels through MapView::ToPixels,
 * so height shows only in tones, labels and drawing order. The key and the title come last,
 * through a pen over the whole picture.
 */
#include "app/level_map.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/wrap_text.h"
#include "content/level_ground.h"

namespace skewer::app {
namespace {

using content::LevelDesc;
using content::LevelForecast;
using content::LevelWarning;
namespace colour = map_colours;

constexpr float kPi = 3.14159265f;
// Makes a side 7.5 degrees long; Disc and Ring take their corners from the same Direction().
constexpr int kCircleSteps = 48;
constexpr float kMargin = 1.5f;     // units of world around everything drawn
constexpr float kTitleHeight = 44;  // pixels
constexpr float kPad = 8;           // pixels
constexpr float kStripGap = 14;     // pixels between strips
constexpr int kMaxStrips = 8;
constexpr float kTextSize = 13;          // pixels
constexpr float kSmallText = 11;         // pixels
constexpr float kLine = kTextSize + 4;   // pixels from one line of the key to the next
constexpr float kMinBodyPixels = 3;      // an NPC is never drawn smaller
constexpr float kWarningRing = 11;       // pixels
constexpr float kMarkerRowWidth = 5.2f;  // units across (content/yardstick_builder.cpp)
constexpr float kBandStep = 0.5f;        // units between the steering band's quads
constexpr float kMaxListShare = 0.3f;    // of the picture's height, for the warning list
constexpr Color kPanel{0.04f, 0.06f, 0.1f, 0.92f};

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Blends alpha along with the colour. t = 0 gives a and t = 1 gives b; t is not clamped here, so a
// caller with an open range has to do it.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Rounds to a tenth, and {:g} then drops trailing zeros: 1.26 becomes "1.3" and 2.04 becomes "2".
std::string Num(float v) {
    return fmt::format("{:g}", std::round(v * 10) / 10);
}

// ---- Drawing clipped to a box ---------------------------------------------------------------

// Draws shapes into a screen list, cut to a box of pixels, and places world points through a
// strip of the view.
class Pen {
  public:
    // A pen made this way has no view, so At() must not be called on it: it would dereference null
    // pointers. The calls that take pixels work with either kind of pen.
    Pen(ScreenDrawList& screen, Rect clip) : s_(screen), clip_(clip) {}
    // Keeps pointers to the view and the strip, so both have to outlive the pen.
    Pen(ScreenDrawList& screen, const MapView& view, const MapView::Strip& strip)
        : s_(screen), clip_(strip.area), view_(&view), strip_(&strip) {}

    [[nodiscard]] Vec2 At(Vec3 world) const { return view_->ToPixels(*strip_, world); }
    [[nodiscard]] float scale() const { return view_ ? view_->scale : 1; }

    // A convex polygon, cut to the box (Sutherland-Hodgman), drawn as a fan of triangles.
    void Polygon(std::vector<Vec2> points, Color c) {
        const float lo[2] = {clip_.x, clip_.y};
        const float hi[2] = {clip_.x + clip_.width, clip_.y + clip_.height};
        // Cuts at the low and high edge of x, then of y. Each pass works on the outline the one
        // before it left, so corners must stay in order round the shape.
        for (int axis = 0; axis < 2; ++axis)
            for (int side = 0; side < 2; ++side) {
                auto inside = [&](Vec2 p) {
                    return side == 0 ? p[axis] >= lo[axis] : p[axis] <= hi[axis];
                };
                const float edge = side == 0 ? lo[axis] : hi[axis];
                std::vector<Vec2> out;
                for (size_t i = 0; i < points.size(); ++i) {
                    const Vec2 a = points[i], b = points[(i + 1) % points.size()];
                    if (inside(a)) out.push_back(a);
                    // The side from a to b crosses the edge only when just one end is inside,
                    // which also keeps the divisor from being zero. From x = 2 to x = 10 with the
                    // edge at 4, t is 2 / 8 = 0.25.
                    if (inside(a) != inside(b)) {
                        const float t = (edge - a[axis]) / (b[axis] - a[axis]);
                        out.push_back(a + (b - a) * t);
                    }
                }
                points = std::move(out);
                if (points.size() < 3) return;
            }
        // Each triangle goes in as a quad with its last corner repeated. All of them start at
        // points[0], which covers the shape correctly only when it is convex.
        for (size_t i = 1; i + 1 < points.size(); ++i)
            s_.AddQuad({points[0], points[i], points[i + 1], points[i + 1]}, c);
    }
    // The corners go round the outline in order; given crosswise they would form a bow tie, which
    // is not convex.
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color colour) { Polygon({a, b, c, d}, colour); }
    void Box(Rect r, Color c) {
        Quad({r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height},
             {r.x, r.y + r.height}, c);
    }
    void Line(Vec2 a, Vec2 b, float width, Color c) {
        const Vec2 d = b - a;
        const float len = glm::length(d);
        // Ends this close give no usable direction, and the division by len below could be by
        // zero.
        if (len < 1e-3f) return;
        const Vec2 n = Vec2(-d.y, d.x) / len * (width / 2);
        Quad(a - n, b - n, b + n, a + n, c);
    }
    void Disc(Vec2 centre, float r, Color c) {
        std::vector<Vec2> points;
        for (int i = 0; i < kCircleSteps; ++i) points.push_back(centre + r * Direction(i));
        Polygon(std::move(points), c);
    }
    // A ring is not convex, so it is built from separate quads. Neighbours share a side without
    // overlapping, which keeps a see-through ring even in tone. When width is more than twice r,
    // the inner radius stops at 0 and the ring becomes a full disc.
    void Ring(Vec2 centre, float r, float width, Color c) {
        const float in = std::max(r - width / 2, 0.0f), out = r + width / 2;
        for (int i = 0; i < kCircleSteps; ++i) {
            const Vec2 a = Direction(i), b = Direction(i + 1);
            Quad(centre + a * in, centre + b * in, centre + b * out, centre + a * out, c);
        }
    }
    void Cross(Vec2 centre, float r, float width, Color c) {
        Line(centre + Vec2(-r, -r), centre + Vec2(r, r), width, c);
        Line(centre + Vec2(-r, r), centre + Vec2(r, -r), width, c);
    }
    // Text whose baseline starts at `at`, when that lies within the box.
    void Label(std::string_view text, Vec2 at, float size, Color c) {
        // Only the start of the baseline is tested and the text is not cut, so a label that begins
        // near the right edge can run on past the box.
        if (at.x < clip_.x || at.x > clip_.x + clip_.width || at.y < clip_.y ||
            at.y > clip_.y + clip_.height)
            return;
        s_.AddText(text, at, size, c);
    }
    [[nodiscard]] float TextWidth(std::string_view text, float size) {
        return s_.MeasureText(text, size).x;
    }
    [[nodiscard]] std::vector<std::string> Wrap(std::string_view text, float width, float size) {
        return WrapText(s_, text, width, size, "    ");  // later lines stand in a little
    }

  private:
    static Vec2 Direction(int step) {
        const float t = 2 * kPi * static_cast<float>(step) / kCircleSteps;
        return {std::cos(t), std::sin(t)};
    }

    ScreenDrawList& s_;
    Rect clip_;
    const MapView* view_ = nullptr;
    const MapView::Strip* strip_ = nullptr;
};

// ---- The level's parts ----------------------------------------------------------------------

void DrawGround(Pen& pen, const LevelDesc& level) {
    // Lower platforms first, so that a higher one on top of another shows.
    std::vector<size_t> order(level.platforms.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Being stable, the sort leaves platforms with equal tops in the level's order, so overlapping
    // ones are layered the same way in every strip.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return content::PlatformTop(level.platforms[a]) < content::PlatformTop(level.platforms[b]);
    });
    for (size_t i : order) {
        const content::PlatformDesc& p = level.platforms[i];
        const float top = content::PlatformTop(p);
        const Vec2 lo = pen.At(p.center - p.size * 0.5f);
        const Vec2 hi = pen.At(p.center + p.size * 0.5f);
        // The tone follows the top's distance from y = 0 and levels off at 4 units: a top at 2 is
        // half way to the light colour, one at -1 a quarter of the way to the dark one.
        const Color fill =
            top >= 0
                ? Mix(colour::kGround, {0.85f, 0.88f, 0.78f, 1}, std::clamp(top / 4, 0.0f, 1.0f))
                : Mix(colour::kGround, {0.2f, 0.26f, 0.24f, 1}, std::clamp(-top / 4, 0.0f, 1.0f));
        // One pixel larger on each side and drawn under the fill, which leaves a thin outline.
        pen.Box({lo.x - 1, lo.y - 1, hi.x - lo.x + 2, hi.y - lo.y + 2}, {0.2f, 0.25f, 0.2f, 1});
        pen.Box({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, fill);
        // The size test uses the whole platform, not just the part in this strip; Label then drops
        // the text in strips that do not hold its starting point.
        if (std::abs(top) > content::kFeetTolerance && hi.x - lo.x > 30 && hi.y - lo.y > 14)
            pen.Label("y " + Num(top), {lo.x + 3, hi.y - 12}, kSmallText, {0.1f, 0.12f, 0.1f, 1});
    }
}

void DrawCourse(Pen& pen, const LevelDesc& level, const LevelForecast& f) {
    const std::vector<content::CourseFrame>& frames = f.course.frames();
    // Takes the gap between the first two frames as the gap of the whole course, so there must be
    // at least two. The lower bound keeps the next division from being by zero.
    const float step = std::max(frames[1].distance - frames[0].distance, 1e-3f);
    // Frames 0.2 apart give 2.5, cut to 2, so a quad spans 0.4 units. Frames wider apart than
    // kBandStep would give 0 and the loop below would never advance, hence the minimum of 1.
    const size_t every = std::max<size_t>(1, static_cast<size_t>(kBandStep / step));
    // k = -1 and k = 1 are the band's edges, clampX to either side of the path along the frame's
    // own right vector, so the band turns with the course.
    auto side = [&](const content::CourseFrame& fr, float k) {
        return pen.At(fr.position + fr.right * (k * level.clampX));
    };
    for (size_t i = 0; i + 1 < frames.size(); i += every) {
        const content::CourseFrame& a = frames[i];
        // Stopping at the final frame lets a shorter last piece reach the end of the course. Each
        // quad starts on the frame where the one before ended, so the see-through band has no
        // seams.
        const content::CourseFrame& b = frames[std::min(i + every, frames.size() - 1)];
        pen.Quad(side(a, -1), side(a, 1), side(b, 1), side(b, -1), colour::kBand);
        pen.Line(pen.At(a.position), pen.At(b.position), 2, colour::kPath);
    }
    for (const Vec3 p : level.pathPoints) pen.Disc(pen.At(p), 3, colour::kPath);
    pen.Label("start", pen.At(level.pathPoints.front()) + Vec2(6, -4), kSmallText, colour::kText);
}

void DrawMarkers(Pen& pen, const LevelDesc& level) {
    const size_t count = level.markers.size();
    const float spacing =
        count > 1 ? glm::distance(level.markers[0], level.markers[1]) * pen.scale() : 20;
    // The first gap stands for the whole row. At 7 pixels a marker one in five is labelled, and
    // the first as well, so the numbers read 1, 5, 10, 15.
    const size_t labelEvery = spacing >= 12 ? 1 : spacing >= 5 ? 5 : 10;
    for (size_t i = 0; i < count; ++i) {
        const Vec3 m = level.markers[i];
        // A marker is drawn towards the next one. The last repeats the step before it: after z =
        // 10 and z = 12 it aims at 14. A lone marker aims along +z.
        const Vec3 next = i + 1 < count ? level.markers[i + 1]
                          : i > 0       ? 2.0f * m - level.markers[i - 1]
                                        : m + Vec3(0, 0, 2);
        Vec3 along = next - m;
        along.y = 0;
        const float len = glm::length(along);
        // With the height taken out, two markers right above each other leave no direction, so +z
        // stands in.
        along = len > 1e-4f ? along / len : Vec3(0, 0, 1);
        // This is `along` turned to the right: for a row running +z it points to +x, so m + across
        // is the right-hand end, where the number goes.
        const Vec3 across = Vec3(along.z, 0, -along.x) * (kMarkerRowWidth / 2);
        // Ends 0.12 units short of the next marker so that a gap shows, but keeps at least 0.3
        // units where markers stand closer than that.
        const Vec3 depth = along * std::max(0.3f, len - 0.12f);
        const Color c =
            i % 2 == 0 ? colour::kMarker : Mix(colour::kMarker, {0.9f, 0.5f, 0.2f, 1}, 0.5f);
        pen.Quad(pen.At(m - across), pen.At(m + across), pen.At(m + across + depth),
                 pen.At(m - across + depth), WithAlpha(c, 0.8f));
        if ((i + 1) % labelEvery == 0 || i == 0)
            pen.Label(std::to_string(i + 1), pen.At(m + across) + Vec2(4, 0), kSmallText,
                      colour::kText);
    }
}

void DrawThrow(Pen& pen, const LevelDesc& level, const LevelForecast& f) {
    const Vec2 start = pen.At(content::ThrowStart(f.course, 0));
    const Vec2 left = pen.At(content::ThrowStart(f.course, -level.clampX));
    const Vec2 right = pen.At(content::ThrowStart(f.course, level.clampX));
    // The landing with one body for each marker is the tip of the tinted triangle; its base joins
    // the throw starts at both edges of the steering range.
    const Vec2 last = pen.At(content::ThrowLanding(level, f.course, level.markers.size()));
    pen.Polygon({left, right, last}, WithAlpha(colour::kThrow, 0.14f));
    pen.Line(start, last, 1.5f, WithAlpha(colour::kThrow, 0.8f));
    pen.Disc(start, 4, colour::kThrow);
    pen.Label("throw", start + Vec2(6, -4), kSmallText, colour::kThrow);
    for (size_t bodies = 1; bodies <= level.markers.size(); ++bodies)
        pen.Disc(pen.At(content::ThrowLanding(level, f.course, bodies)), 2.5f, colour::kThrow);
    // With no body on it the spear falls short, half way to the first marker.
    pen.Cross(pen.At(content::ThrowLanding(level, f.course, 0)), 4, 2, colour::kThrow);
}

void DrawNpcs(Pen& pen, const LevelDesc& level, const LevelForecast& f) {
    auto colourOf = [](const content::NpcDesc& npc) {
        return npc.big ? colour::kBigNpc : colour::kNpc;
    };
    auto bodyOf = [&](const content::NpcDesc& npc) {
        return std::max(content::BodyRadius(content::NpcHeight(npc.big)) * pen.scale(),
                        kMinBodyPixels);
    };
    // Under everything of the NPCs: their detection circles, then where struck big ones are
    // met and where their bodies fly to and land.
    for (const content::NpcDesc& npc : level.npcs) {
        // An NPC without a radius of its own gets the default; an explicit 0 draws no circle.
        const float radius = npc.detectionRadius.value_or(content::kDefaultDetectionRadius);
        if (radius > 0)
            pen.Ring(pen.At(npc.position), radius * pen.scale(), 1.2f,
                     WithAlpha(colourOf(npc), 0.45f));
    }
    for (size_t i = 0; i < level.npcs.size(); ++i) {
        // The forecast is read by the same index as the level's NPCs, so both lists must keep the
        // same order and length.
        const content::NpcForecast& n = f.npcs[i];
        if (!level.npcs[i].big || !n.met) continue;
        const Vec2 met = pen.At(n.metAt);
        pen.Ring(met, bodyOf(level.npcs[i]), 1.2f, colour::kBigNpc);
        for (const content::BodyLanding& l : n.landings) {
            const Vec2 spot = pen.At(l.spot);
            pen.Line(met, spot, 1, WithAlpha(colour::kBigNpc, 0.6f));
            // The ring grows with the map down to a floor of 4 pixels: at 10 pixels a unit it is
            // 9, while at 3 it would be 2.7 and becomes 4.
            if (l.platform)
                pen.Ring(spot, std::max(4.0f, 0.9f * pen.scale()), 2, colour::kBigNpc);
            else
                pen.Cross(spot, 5, 2, colour::kBigNpc);
        }
    }
    // The NPCs where they stand, with a tick the way they face (0 degrees faces +z, 90 +x).
    for (const content::NpcDesc& npc : level.npcs) {
        const Vec2 at = pen.At(npc.position);
        const float body = bodyOf(npc);
        const float t = npc.facing * kPi / 180;
        pen.Disc(at, body, colourOf(npc));
        // Reaches 4 pixels beyond the disc, so the tick shows however small the body is drawn.
        pen.Line(at, at + Vec2(std::sin(t), std::cos(t)) * (body + 4), 1.5f, colourOf(npc));
    }
}

// The number is the warning's index plus one, as in LayOutKey, so both must walk the same list in
// the same order. A warning with several places repeats its number at each; one without places
// appears only in the list.
void DrawWarningMarks(Pen& pen, const std::vector<LevelWarning>& warnings) {
    for (size_t i = 0; i < warnings.size(); ++i)
        for (const Vec3 p : warnings[i].places) {
            const Vec2 at = pen.At(p);
            pen.Ring(at, kWarningRing, 2.5f, colour::kWarning);
            pen.Label(std::to_string(i + 1), at + Vec2(kWarningRing, kWarningRing - 4), kTextSize,
                      colour::kWarning);
        }
}

// ---- The key: the legend and the warning list -----------------------------------------------

struct KeyEntry {
    const char* name;
    Color colour;
    enum { Square, Disc, Ring, Cross } shape;
};

constexpr KeyEntry kLegend[] = {
    {"ground", colour::kGround, KeyEntry::Square},
    {"steering", colour::kBand, KeyEntry::Square},
    {"NPC", colour::kNpc, KeyEntry::Disc},
    {"big NPC", colour::kBigNpc, KeyEntry::Disc},
    {"its group lands", colour::kBigNpc, KeyEntry::Ring},
    {"falls off", colour::kBigNpc, KeyEntry::Cross},
    {"markers", colour::kMarker, KeyEntry::Square},
    {"throw lands", colour::kThrow, KeyEntry::Disc},
    {"warning", colour::kWarning, KeyEntry::Ring},
};

struct Key {
    std::vector<std::pair<std::string, Color>> lines;  // the warning list, wrapped
    int legendRows = 1;
    // The three pads go above the legend, between legend and list, and below the list. Two legend
    // rows and one list line make 3 * 17 + 24 = 75 pixels.
    [[nodiscard]] float height() const {
        return static_cast<float>(legendRows + lines.size()) * kLine + 3 * kPad;
    }
};

Key LayOutKey(Pen& pen, const std::vector<LevelWarning>& warnings, Vec2 size) {
    Key key;
    float x = kPad;
    for (const KeyEntry& k : kLegend) {
        // Allows 14 pixels for the symbol and its gap, then the name, then 12 pixels before the
        // next entry. DrawKey repeats this sum and the wrap test; if they differ, legendRows no
        // longer matches the rows drawn and the list leaves its place in the panel.
        const float w = 26 + pen.TextWidth(k.name, kSmallText);
        if (x + w > size.x - kPad) {
            x = kPad;
            ++key.legendRows;
        }
        x += w;
    }
    if (warnings.empty()) key.lines.push_back({"No warnings.", colour::kText});
    for (size_t i = 0; i < warnings.size(); ++i) {
        const std::string text =
            fmt::format("{} {}{}", i + 1, warnings[i].field.empty() ? "" : warnings[i].field + ": ",
                        warnings[i].reason);
        for (std::string& line : pen.Wrap(text, size.x - 2 * kPad, kTextSize))
            key.lines.push_back({std::move(line), colour::kWarning});
    }
    // A picture 960 pixels high has room for 288 / 17, cut to 16 lines; a longer list keeps 15 and
    // the closing line. The minimum of 2 leaves at least one line of warnings in a low picture.
    const size_t room = std::max<size_t>(2, static_cast<size_t>(size.y * kMaxListShare / kLine));
    if (key.lines.size() > room) {
        key.lines.resize(room - 1);
        key.lines.push_back(
            {"... and more: skewer --check-levels lists every warning", colour::kWarning});
    }
    return key;
}

void DrawKey(Pen& pen, const Key& key, Vec2 size) {
    pen.Box({0, 0, size.x, key.height()}, kPanel);
    // In a panel 75 pixels high with two legend rows, the baselines are 75 - 8 - 13 = 54 and 37;
    // the extra pad after the legend then puts the first list line at 12.
    float y = key.height() - kPad - kTextSize;
    float x = kPad;
    for (const KeyEntry& k : kLegend) {
        const float w = 26 + pen.TextWidth(k.name, kSmallText);
        if (x + w > size.x - kPad) {
            x = kPad;
            y -= kLine;
        }
        const Vec2 c{x + 5, y + 4};
        switch (k.shape) {
            case KeyEntry::Square:
                pen.Box({x, y - 1, 10, 10}, WithAlpha(k.colour, 1));
                break;
            case KeyEntry::Disc:
                pen.Disc(c, 4.5f, k.colour);
                break;
            case KeyEntry::Ring:
                pen.Ring(c, 4.5f, 2, k.colour);
                break;
            case KeyEntry::Cross:
                pen.Cross(c, 4, 2, k.colour);
                break;
        }
        pen.Label(k.name, {x + 14, y}, kSmallText, colour::kText);
        x += w;
    }
    y -= kLine + kPad;
    for (const auto& [text, c] : key.lines) {
        pen.Label(text, {kPad, y}, kTextSize, c);
        y -= kLine;
    }
}

void DrawTitle(Pen& pen, const LevelDesc& level, const LevelForecast& f,
               const std::vector<LevelWarning>& warnings, Vec2 size) {
    size_t big = 0;
    for (const content::NpcDesc& n : level.npcs) big += n.big ? 1 : 0;
    // As y runs up, the panel and both baselines are measured down from size.y.
    pen.Box({0, size.y - kTitleHeight, size.x, kTitleHeight}, kPanel);
    pen.Label(level.file, {kPad, size.y - 20}, 16, colour::kText);
    pen.Label(
        fmt::format("{:.0f} units long at {:g} units a second, {} NPCs ({} big), {} markers, up "
                    "to {} bodies, {} warnings",
                    f.course.length(), level.pathSpeed, level.npcs.size(), big,
                    level.markers.size(), f.mostBodies(), warnings.size()),
        {kPad, size.y - 37}, kSmallText, {0.8f, 0.82f, 0.85f, 1});
}

}  // namespace

// World z becomes pixel y and world.y is left out. xFrom is common to the strips while zFrom is
// the strip's own.
Vec2 MapView::ToPixels(const Strip& strip, Vec3 world) const {
    return {strip.area.x + (world.x - xFrom) * scale,
            strip.area.y + (world.z - strip.zFrom) * scale};
}

std::optional<Vec2> MapView::ToPixels(Vec3 world) const {
    // Both ends count, so a place right on a cut belongs to two strips and the left one wins. Only
    // z is tested; x may still lie outside the strip.
    for (const Strip& s : strips)
        if (world.z >= s.zFrom && world.z <= s.zTo) return ToPixels(s, world);
    return std::nullopt;
}

MapView FitLevel(const LevelDesc& level, const LevelForecast& f, Rect area) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Starting inside out lets the first point taken set both corners.
    Vec2 lo(kInf), hi(-kInf);
    auto take = [&](Vec3 p) {
        lo = glm::min(lo, Vec2(p.x, p.z));
        hi = glm::max(hi, Vec2(p.x, p.z));
    };
    for (const content::PlatformDesc& p : level.platforms) {
        take(p.center - p.size * 0.5f);
        take(p.center + p.size * 0.5f);
    }
    for (const content::CourseFrame& fr : f.course.frames()) take(fr.position);
    for (const content::NpcDesc& n : level.npcs) take(n.position);
    for (const Vec3 m : level.markers) take(m);
    for (const content::NpcForecast& n : f.npcs)
        for (const content::BodyLanding& l : n.landings) take(l.spot);
    lo -= Vec2(kMargin);
    hi += Vec2(kMargin);
    const Vec2 extent = glm::max(hi - lo, Vec2(1));
    // As many strips as make the map largest.
    MapView v;
    int best = 1;
    // More strips share out the width but add up in height. For an area of 524 x 800 and a level
    // of 20 x 200, one strip gives min(26.2, 4) = 4, two give min(12.75, 8) = 8, three give
    // min(8.27, 12) = 8.27 and four give min(6.03, 16) = 6.03, so three are used.
    for (int n = 1; n <= kMaxStrips; ++n) {
        const float gaps = static_cast<float>(n - 1) * kStripGap;
        const float scale = std::min((area.width - gaps) / (static_cast<float>(n) * extent.x),
                                     area.height * static_cast<float>(n) / extent.y);
        // One strip is taken whatever its scale, because v.scale starts at 1 and a large level may
        // only fit below that. On a tie the fewer strips stay.
        if (scale > v.scale || n == 1) {
            v.scale = scale;
            best = n;
        }
    }
    v.xFrom = lo.x;
    const float length = extent.y / static_cast<float>(best);  // world units of z per strip
    const float width = extent.x * v.scale, height = length * v.scale;
    const float used = static_cast<float>(best) * width + static_cast<float>(best - 1) * kStripGap;
    for (int k = 0; k < best; ++k) {
        const float x =
            area.x + (area.width - used) / 2 + static_cast<float>(k) * (width + kStripGap);
        // Room left over is split evenly, which centres the strips in the area. A strip's zTo
        // comes from the same sum as the next one's zFrom, so no slice of the level falls between
        // them.
        v.strips.push_back({{x, area.y + (area.height - height) / 2, width, height},
                            lo.y + static_cast<float>(k) * length,
                            lo.y + static_cast<float>(k + 1) * length});
    }
    return v;
}

MapView DrawLevelMap(ScreenDrawList& screen, const LevelDesc& level, const LevelForecast& forecast,
                     const std::vector<LevelWarning>& warnings, Vec2 size) {
    Pen whole(screen, {0, 0, size.x, size.y});
    whole.Box({0, 0, size.x, size.y}, colour::kSea);
    const Key key = LayOutKey(whole, warnings, size);
    const Rect area{kPad, key.height() + kPad, size.x - 2 * kPad,
                    size.y - kTitleHeight - key.height() - 2 * kPad};
    const MapView view = FitLevel(level, forecast, area);
    for (const MapView::Strip& strip : view.strips) {
        Pen pen(screen, view, strip);
        // The order decides what covers what: ground lowest, warning marks on top.
        DrawGround(pen, level);
        DrawCourse(pen, level, forecast);
        DrawMarkers(pen, level);
        DrawThrow(pen, level, forecast);
        DrawNpcs(pen, level, forecast);
        DrawWarningMarks(pen, warnings);
        if (view.strips.size() > 1) {
            // These labels start below and above the strip's box, where the strip's own pen would
            // drop them.
            whole.Label(fmt::format("z {:.0f}", strip.zFrom), {strip.area.x, strip.area.y - 12},
                        kSmallText, colour::kText);
            whole.Label(fmt::format("z {:.0f}", strip.zTo),
                        {strip.area.x, strip.area.y + strip.area.height + 3}, kSmallText,
                        colour::kText);
        }
    }
    DrawKey(whole, key, size);
    DrawTitle(whole, level, forecast, warnings, size);
    return view;
}

}  // namespace skewer::app
