// The spline path walker: constant speed along the arc, one end report, pausing by disabling.
#include "platform/services/path_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // Walking it: the walk ends after length / speed.
    const int frames = static_cast<int>(std::ceil(expected / (2 * kDt)));
    engine.RunFrames(frames - 1);
    EXPECT_EQ(completions, 0);
    engine.RunFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(glm::length(w.transform().position() - p.back()), 0, 1e-4);
}

// Walks the whole path and returns the largest relative error of the arc covered in one frame
// against speed x frame time. The arc between two frames is measured on the curve itself, as a
// fine polyline of positions between the two distances, so a bend does not count as slowness.
float WorstFrameSpeedError(Engine& engine, PathWalker& w) {
    constexpr int kSubsteps = 16;
    const float step = w.speed * kDt;
    engine.Frame();
    float worst = 0;
    while (!w.completed()) {
        const float from = w.distance();
        Vec3 prev = w.transform().position();
        engine.Frame();
        if (w.completed()) break;  // the last frame is cut short by the end
        Vec3 lastMove(0);
        float arc = 0;
        for (int k = 1; k <= kSubsteps; ++k) {
            const Vec3 p = k == kSubsteps ? w.transform().position()
                                          : w.PositionAtDistance(from + step * k / kSubsteps);
            arc += glm::length(p - prev);
            lastMove = p - prev;
            prev = p;
        }
        worst = std::max(worst, std::abs(arc / step - 1));
        // Facing along the motion.
        EXPECT_GT(glm::dot(w.transform().forward(), glm::normalize(lastMove)), 0.99f);
    }
    return worst;
}

TEST(PathWalkerSpeedTest, EveryFrameCoversTheSameArcOnBendsAndUnevenPoints) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        SplineKind kind;
    };
    const Case cases[] = {
        {"smooth uniform curve",
         {{0, 0, 0}, {4, 0, 3}, {0, 2, 8}, {-5, 0, 9}},
         SplineKind::Uniform},
        {"hairpin",
         {{0, 0, 0}, {0, 0, 10}, {0.6f, 0, 10.2f}, {1.2f, 0, 10}, {1.2f, 0, 0}},
         SplineKind::Centripetal},
        {"sharp corner", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10.5f}}, SplineKind::Centripetal},
        {"very uneven spacing",
         {{0, 0, 0}, {0, 0, 0.05f}, {8, 0, 12}, {8.1f, 0, 12}, {0, 0, 20}},
         SplineKind::Centripetal},
    };
    for (const Case& c : cases) {
        Engine e{{.fixedFrameTime = kDt}};
        PathWalker& w = CreateObject("walker").AddComponent<PathWalker>();
        w.points = c.points;
        w.speed = 2;
        w.kind = c.kind;
        EXPECT_LT(WorstFrameSpeedError(e, w), 0.005f) << c.name;
    }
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
