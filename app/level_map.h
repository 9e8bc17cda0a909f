#pragma once
// The level map: a top-down picture of one level for its designer, as 2D quads and text of a
// ScreenDrawList. The hero runs up the picture (+z up, +x right). It shows the ground (lighter
// for higher tops), the path with the band the hero can steer in, the NPCs (red, big ones
// purple) with their detection circles, where each struck big NPC is met and where its body
// lands (a ring where a group appears, a cross where the body falls off), the marker row
// with its numbers, the throw's start, flight and landing places, and every warning as a
// numbered orange ring, listed below the map.
//
// Use (app/level_preview.cpp draws it offscreen and writes it as a PNG):
//   const LevelForecast forecast = ForecastLevel(level);
//   DrawLevelMap(renderer.screen(), level, forecast, FindLevelWarnings(level, forecast),
//                {540, 960});
//   renderer.Draw();

#include <optional>
#include <vector>

#include "content/level_desc.h"
#include "content/level_forecast.h"
#include "content/level_warnings.h"
#include "platform/core/math.h"
#include "platform/render/screen_draw_list.h"

namespace skewer::app {

/// Colours of the map, for the picture and its tests.
namespace map_colours {
inline constexpr Color kSea{0.08f, 0.14f, 0.25f, 1};
inline constexpr Color kGround{0.50f, 0.58f, 0.50f, 1};
inline constexpr Color kBand{1, 0.88f, 0.3f, 0.28f};
inline constexpr Color kPath{1, 1, 1, 1};
inline constexpr Color kNpc{0.92f, 0.22f, 0.2f, 1};
inline constexpr Color kBigNpc{0.66f, 0.36f, 0.95f, 1};
inline constexpr Color kMarker{0.98f, 0.82f, 0.3f, 1};
inline constexpr Color kThrow{0.55f, 0.9f, 1, 1};
inline constexpr Color kWarning{1, 0.45f, 0.08f, 1};
inline constexpr Color kText{0.95f, 0.95f, 0.95f, 1};
}  // namespace map_colours

/// Where world places are drawn. A long level is cut across its length into strips laid side
/// by side (the first on the left, each going on from the bottom of the next), so that the
/// map is as large as the picture allows.
struct MapView {
    struct Strip {
        Rect area;        ///< pixels (y up)
        float zFrom = 0;  ///< world z at the strip's bottom edge
        float zTo = 0;    ///< world z at its top edge
    };
    std::vector<Strip> strips;
    float xFrom = 0;  ///< world x at every strip's left edge
    float scale = 1;  ///< pixels per unit

    /// Returns the pixel a world place is drawn at in `strip` (it may lie outside the strip).
    [[nodiscard]] Vec2 ToPixels(const Strip& strip, Vec3 world) const;
    /// Returns the pixel of the first strip that shows the world place; none when none does.
    [[nodiscard]] std::optional<Vec2> ToPixels(Vec3 world) const;
};

/// Returns the view that fits everything of `level` (and its forecast) into `area`, in as many
/// strips as make it largest.
[[nodiscard]] MapView FitLevel(const content::LevelDesc& level,
                               const content::LevelForecast& forecast, Rect area);

/// Adds the map of `level` to `screen`, filling a picture of `size` pixels; returns the view
/// the map was drawn with.
MapView DrawLevelMap(ScreenDrawList& screen, const content::LevelDesc& level,
                     const content::LevelForecast& forecast,
                     const std::vector<content::LevelWarning>& warnings, Vec2 size);

}  // namespace skewer::app
