// The spline path walker: constant speed along the arc, one end report, pausing by disabling.
#include "platform/services/path_walker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"

namespace skewer {
namespace {

constexpr float kDt = 0.01f;

class PathWalkerTest : public testing::Test {
  protected:
    PathWalker& MakeWalker(std::vector<Vec3> points, float speed,
                           SplineKind kind = SplineKind::Centripetal) {
        PathWalker& w = CreateObject("walker").AddComponent<PathWalker>();
        w.points = std::move(points);
        w.speed = speed;
        w.kind = kind;
        w.OnPathCompleted.Add([this] { ++completions; });
        return w;
    }

    Engine engine{{.fixedFrameTime = kDt}};
    int completions = 0;
};

// The standard uniform Catmull-Rom segment between p1 and p2.
Vec3 UniformSegment(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

TEST_F(PathWalkerTest, StraightPathIsCoveredAtConstantSpeedAndReportedOnce) {
    // Evenly spaced collinear points along z: the curve is the straight line, 12 units long.
    PathWalker& w =
        MakeWalker({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}, {0, 0, 12}}, 3, SplineKind::Uniform);
    EXPECT_NEAR(w.length(), 12, 1e-4);
    engine.Frame();  // first frame: started at the start, then one step
    EXPECT_NEAR(w.transform().position().z, 3 * kDt, 1e-4);
    EXPECT_NEAR(glm::dot(w.transform().forward(), kForward), 1, 1e-5);
    engine.RunFrames(199);  // 2 s: 6 units
    EXPECT_NEAR(w.transform().position().z, 6, 1e-3);
    EXPECT_EQ(completions, 0);
    engine.RunFrames(198);  // 3.97 s
    EXPECT_EQ(completions, 0);
    engine.RunFrames(3);  // 4.00 s reached
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(w.transform().position().z, 12, 1e-4);
    engine.RunFrames(50);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(w.transform().position().z, 12, 1e-4);
}

TEST_F(PathWalkerTest, UnevenStraightPathHasTheExactLengthWithCentripetalKnots) {
    PathWalker& w = MakeWalker({{0, 1, 0}, {1, 1, 0}, {6, 1, 0}, {6.5f, 1, 0}}, 1);
    EXPECT_NEAR(w.length(), 6.5f, 1e-4);
    for (float d = 0; d <= 6.5f; d += 0.25f)
        EXPECT_NEAR(w.PositionAtDistance(d).x, d, 1e-3) << "at distance " << d;
}

TEST_F(PathWalkerTest, CurveLengthMatchesAFinePolylineOfTheUniformSpline) {
    const std::vector<Vec3> p = {{0, 0, 0}, {4, 0, 3}, {0, 2, 8}, {-5, 0, 9}};
    PathWalker& w = MakeWalker(p, 2, SplineKind::Uniform);
    // Independent fine polyline with the same mirrored end points.
    const std::vector<Vec3> ext = {2.0f * p[0] - p[1], p[0], p[1], p[2], p[3], 2.0f * p[3] - p[2]};
    double expected = 0;
    for (size_t s = 0; s + 3 < ext.size(); ++s) {
        Vec3 prev = ext[s + 1];
        for (int k = 1; k <= 4000; ++k) {
            const Vec3 q = UniformSegment(ext[s], ext[s + 1], ext[s + 2], ext[s + 3], k / 4000.0f);
            expected += glm::length(q - prev);
            prev = q;
        }
    }
    EXPECT_NEAR(w.length(), expected, expected * 1e-3);

    // Walking it: every frame covers the same arc, and the walk ends after length / speed.
    engine.Frame();
    Vec3 prev = w.transform().position();
    const int frames = static_cast<int>(std::ceil(expected / (2 * kDt)));
    for (int f = 1; f < frames - 1; ++f) {
        engine.Frame();
        const Vec3 now = w.transform().position();
        EXPECT_NEAR(glm::length(now - prev), 2 * kDt, 2 * kDt * 0.02) << "frame " << f;
        // Facing along the motion.
        EXPECT_GT(glm::dot(w.transform().forward(), glm::normalize(now - prev)), 0.99f);
        prev = now;
    }
    EXPECT_EQ(completions, 0);
    engine.RunFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(glm::length(w.transform().position() - p.back()), 0, 1e-4);
}

TEST_F(PathWalkerTest, CentripetalCurvePassesThroughEveryControlPoint) {
    const std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0.2f}, {1.2f, 0, 5}, {-3, 1, 6}, {-3, 1, 6}};
    PathWalker& w = MakeWalker(p, 1);
    for (const Vec3& point : p) {
        float best = 1e9f;
        for (float d = 0; d <= w.length(); d += 0.002f)
            best = std::min(best, glm::length(w.PositionAtDistance(d) - point));
        EXPECT_LT(best, 2e-3f);
    }
}

TEST_F(PathWalkerTest, DisablingStopsWhereItIsAndEnablingResumes) {
    PathWalker& w = MakeWalker({{0, 0, 0}, {10, 0, 0}}, 1);
    engine.RunFrames(100);
    const float at = w.transform().position().x;
    EXPECT_NEAR(at, 1, 1e-3);
    w.SetEnabled(false);
    engine.RunFrames(100);
    EXPECT_EQ(w.transform().position().x, at);
    w.SetEnabled(true);
    engine.RunFrames(100);
    EXPECT_NEAR(w.transform().position().x, 2, 1e-3);
}

TEST_F(PathWalkerTest, FollowsScaledGameTime) {
    PathWalker& w = MakeWalker({{0, 0, 0}, {10, 0, 0}}, 1);
    Time::SetTimeScale(0.5f);
    engine.RunFrames(100);
    EXPECT_NEAR(w.transform().position().x, 0.5f, 1e-3);
}

TEST_F(PathWalkerTest, ChangedPointsRebuildTheTable) {
    PathWalker& w = MakeWalker({{0, 0, 0}, {10, 0, 0}}, 1);
    EXPECT_NEAR(w.length(), 10, 1e-4);
    w.points = {{0, 0, 0}, {0, 0, 3}};
    EXPECT_NEAR(w.length(), 3, 1e-4);
    engine.RunFrames(350);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(w.transform().position().z, 3, 1e-4);
}

TEST_F(PathWalkerTest, SinglePointPathEndsAtOnce) {
    PathWalker& w = MakeWalker({{1, 2, 3}}, 1);
    engine.Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(w.transform().position(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace skewer
