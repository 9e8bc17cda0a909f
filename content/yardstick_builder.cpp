/*
 * Assembles a row of numbered markers from box models, plus a confetti template made of particle
 * systems. BuildYardstick places a row object at the first marker, hangs one child per position
 * under it and sizes each band from the distance to a neighbour. BuildMarker then adds the band,
 * posts and sign in that child's own space. Positions are indexed from 0 while marker numbers
 * start at 1. The Yardstick component joins the row once its markers exist, and then receives the
 * template.
 */
#include "content/yardstick_builder.h"

#include <fmt/format.h>

#include <algorithm>

#include "combat/yardstick.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_system.h"

namespace skewer::content {
namespace {

constexpr float kBandWidth = 5.2f;    // units across the row
constexpr float kBandHeight = 0.06f;  // units above the platform
constexpr float kPostHeight = 1.6f;   // units
constexpr float kPipSize = 0.16f;     // units
constexpr int kPipsPerRow = 5;

// Bright bits of paper that burst upwards and flutter down.
SceneObject& BuildConfettiTemplate() {
    SceneObject& fx = Engine::Current().CreateTemplate("Confetti");
    fx.transform().SetRotation(EulerDegrees({-90, 0, 0}));  // forward points up
    const Color colours[] = {{1, 0.85f, 0.2f, 1}, {0.25f, 0.8f, 1, 1}, {1, 0.35f, 0.55f, 1}};
    for (int i = 0; i < 3; ++i) {
        // The first colour sits on the template's root and the other two on its children, so they
        // inherit the root's upward turn.
        SceneObject& layer = i == 0 ? fx : CreateObject(fmt::format("Colour {}", i), &fx);
        auto& ps = layer.AddComponent<ParticleSystem>();
        ps.main.loop = false;
        ps.main.duration = 0.5f;
        ps.main.startLifetime = 1.6f;
        ps.main.startSpeed = 9;
        ps.main.startSize = 0.16f;
        ps.main.startColor = colours[i];
        ps.main.gravityModifier = 0.5f;
        ps.main.maxParticles = 60;
        ps.emission.rateOverTime = 0;
        // With the rate at zero this burst is the sole source: 50 pieces per colour, within the
        // cap of 60.
        ps.emission.bursts = {{.time = 0, .count = 50}};
        ps.shape.coneAngle = 35;
        ps.shape.radius = 0.4f;
        ps.colorOverLifetime.enabled = true;
        ps.colorOverLifetime.end = {colours[i].r, colours[i].g, colours[i].b, 0};
    }
    return fx;
}

void BuildMarker(SceneObject& marker, int number, float depth, const GameKit& kit) {
    // Colours repeat once the row outgrows the palette, which must hold at least one entry; marker
    // 1 takes entry 0.
    const Ref<Material> colour =
        kit.palette.markers[static_cast<size_t>(number - 1) % kit.palette.markers.size()];
    AddModel(marker, "Band", kit.meshes.box, colour, {0, kBandHeight / 2, 0},
             {kBandWidth, kBandHeight, depth}, Quat(1, 0, 0, 0), false);
    for (float side : {-1.0f, 1.0f})
        AddModel(marker, "Post", kit.meshes.box, kit.palette.markerPost,
                 {side * (kBandWidth / 2 + 0.1f), kPostHeight / 2, 0}, {0.12f, kPostHeight, 0.12f});
    // The sign: a board on the right post with one pip per unit of the marker's number.
    const int rows = (number + kPipsPerRow - 1) / kPipsPerRow;
    // Pips are spaced 1.5 sizes, 0.24 units, so five need 1.2 plus a 0.1 margin. Seven pips take
    // two rows, 0.58 high.
    const float boardWidth = kPipsPerRow * kPipSize * 1.5f + 0.1f;
    const float boardHeight = static_cast<float>(rows) * kPipSize * 1.5f + 0.1f;
    // The right edge meets the post's centre at x = 2.7 and the bottom meets the post's top, so
    // extra rows grow upwards.
    const Vec3 board{kBandWidth / 2 + 0.1f - boardWidth / 2, kPostHeight + boardHeight / 2, 0};
    AddModel(marker, "Sign", kit.meshes.box, colour, board, {boardWidth, boardHeight, 0.08f});
    for (int i = 0; i < number; ++i) {
        // Pips fill from the top row down, columns centred on the board: column 0 lies at -0.48,
        // column 4 at +0.48.
        const int row = i / kPipsPerRow, col = i % kPipsPerRow;
        const Vec3 at =
            board + Vec3((static_cast<float>(col) - (kPipsPerRow - 1) / 2.0f) * kPipSize * 1.5f,
                         boardHeight / 2 - 0.05f - kPipSize * 0.75f -
                             static_cast<float>(row) * kPipSize * 1.5f,
                         -0.06f);
        AddModel(marker, "Pip", kit.meshes.box, kit.palette.markerPost, at,
                 {kPipSize, kPipSize, 0.05f}, Quat(1, 0, 0, 0), false);
    }
}

}  // namespace

Yardstick& BuildYardstick(SceneObject& parent, const std::vector<Vec3>& markers,
                          const GameKit& kit) {
    SceneObject& row = CreateObject("Yardstick", &parent);
    row.transform().SetLocalPosition(markers.front());
    for (size_t i = 0; i < markers.size(); ++i) {
        SceneObject& marker = CreateObject(fmt::format("Marker {}", i + 1), &row);
        marker.transform().SetLocalPosition(markers[i] - markers.front());
        // Bands fill the gap to the next marker, leaving a thin seam.
        const Vec3 next = i + 1 < markers.size() ? markers[i + 1]
                          : i > 0                ? 2.0f * markers[i] - markers[i - 1]
                                                 : markers[i] + Vec3(0, 0, 2);
        // Markers 2 units apart get a depth of 1.88. The last marker reuses the gap before it, and
        // a lone marker assumes 2.
        const float depth = std::max(0.3f, glm::length(next - markers[i]) - 0.12f);
        BuildMarker(marker, static_cast<int>(i) + 1, depth, kit);
    }
    auto& yardstick = row.AddComponent<Yardstick>();
    yardstick.finalParticles = BuildConfettiTemplate();
    return yardstick;
}

}  // namespace skewer::content
