#pragma once
// PathWalker: carries its scene object along a smooth spline through control points at a
// constant speed, facing along the path, and reports the end of the path once.
//
// Use:
//   auto& walker = player.AddComponent<PathWalker>();
//   walker.points = {{0, 0, 0}, {0, 0, 10}, {5, 0, 20}};
//   walker.speed = 4;                                  // world units per second of game time
//   walker.OnPathCompleted.Add([] { /* the end of the path */ });
//   walker.SetEnabled(false);                          // stops where it is; enabling resumes
//
// The curve is a Catmull-Rom spline through every point (centripetal by default, which never
// loops or overshoots between close points; uniform on request). The ends are extended by
// mirrored phantom points, so a path of collinear, evenly spaced points is a straight line.
// Speed is constant along the arc: an arc-length table (integrated exactly per step), built when
// the walker starts and again whenever `points` or `kind` change, brackets the travelled
// distance, and a few Newton steps on the arc length find the curve parameter within it. No
// frame allocates.

#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

/// Knot spacing of a Catmull-Rom spline.
enum class SplineKind { Centripetal, Uniform };

class PathWalker : public ComponentOf<PathWalker> {
  public:
    std::vector<Vec3> points;  ///< control points, world positions
    float speed = 1;           ///< world units per second of scaled game time
    SplineKind kind = SplineKind::Centripetal;
    bool faceAlongPath = true;       ///< turn the object's forward along the path
    CallbackList<> OnPathCompleted;  ///< fired once, when the end is reached

    /// Returns the length of the whole path in world units.
    [[nodiscard]] float length();
    /// Returns the distance travelled from the start, in world units.
    [[nodiscard]] float distance() const { return distance_; }
    /// True once the end has been reached.
    [[nodiscard]] bool completed() const { return completed_; }
    /// Returns the world position at `distance` units along the path (clamped to the path).
    [[nodiscard]] Vec3 PositionAtDistance(float distance);
    /// Returns the unit direction of travel at `distance` units along the path.
    [[nodiscard]] Vec3 DirectionAtDistance(float distance);
    /// Puts the object back at the start; the end will be reported again.
    void Restart();

    void OnStart() override;
    void OnUpdate() override;

  private:
    struct Sample {
        float distance;  // arc length from the start
        float u;         // spline parameter: segment index + local parameter
    };

    void RebuildIfChanged();
    /// Returns the curve point at spline parameter `u`, and with `tangent` its derivative d/du.
    [[nodiscard]] Vec3 Evaluate(float u, Vec3* tangent = nullptr) const;
    /// Returns |d position / d u| at `u`: world units per unit of spline parameter.
    [[nodiscard]] float Speed(float u) const;
    /// Returns the arc length between spline parameters `from` <= `to`, in world units.
    [[nodiscard]] double ArcLength(float from, float to) const;
    [[nodiscard]] float ParameterAt(float distance) const;
    void PlaceAt(float distance);

    std::vector<Vec3> built_;  // the distinct points the table was built from
    SplineKind builtKind_ = SplineKind::Centripetal;
    std::vector<Vec3> sourcePoints_;  // `points` as they were at the last build
    std::vector<Sample> table_;
    bool hasTable_ = false;
    float distance_ = 0;
    bool completed_ = false;
};

}  // namespace skewer
