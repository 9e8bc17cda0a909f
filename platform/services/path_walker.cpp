#include "platform/services/path_walker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace skewer {
namespace {

constexpr int kSamplesPerSegment = 64;       // arc-length table resolution
constexpr float kSamePoint = 1e-6f;          // consecutive points closer than this are merged
constexpr int kMaxRootSteps = 12;            // Newton (or bisection) steps of one distance lookup
constexpr float kDistanceTolerance = 1e-7f;  // relative to the path length

// Five-point Gauss-Legendre nodes and weights on [-1, 1]: exact for polynomials of degree 9.
constexpr float kGaussNodes[5] = {-0.9061798459f, -0.5384693101f, 0.0f, 0.5384693101f,
                                  0.9061798459f};
constexpr float kGaussWeights[5] = {0.2369268851f, 0.4786286705f, 0.5688888889f, 0.4786286705f,
                                    0.2369268851f};

// A point of the pyramid and its derivative along the knot parameter.
struct Node {
    Vec3 p;
    Vec3 d;
};

// Linear blend of two pyramid nodes over knots ta..tb at knot parameter tt, with derivative.
Node Blend(const Node& a, const Node& b, float ta, float tb, float tt) {
    const float inv = 1.0f / (tb - ta);
    const float wa = (tb - tt) * inv;
    const float wb = (tt - ta) * inv;
    return {a.p * wa + b.p * wb, (b.p - a.p) * inv + a.d * wa + b.d * wb};
}

}  // namespace

float PathWalker::length() {
    RebuildIfChanged();
    return table_.empty() ? 0.0f : table_.back().distance;
}

Vec3 PathWalker::PositionAtDistance(float distance) {
    RebuildIfChanged();
    if (built_.empty()) return transform().position();
    if (built_.size() == 1) return built_[0];
    return Evaluate(ParameterAt(distance));
}

Vec3 PathWalker::DirectionAtDistance(float distance) {
    RebuildIfChanged();
    if (built_.size() < 2) return transform().forward();
    Vec3 tangent;
    (void)Evaluate(ParameterAt(distance), &tangent);
    const float len = glm::length(tangent);
    return len > 0 ? tangent / len : transform().forward();
}

void PathWalker::Restart() {
    distance_ = 0;
    completed_ = false;
    PlaceAt(0);
}

void PathWalker::OnStart() {
    hasTable_ = false;  // the table is always built afresh when the walk starts
    RebuildIfChanged();
    PlaceAt(distance_);
}

void PathWalker::OnUpdate() {
    if (completed_) return;
    const float total = length();
    distance_ = std::min(distance_ + speed * Time::deltaTime(), total);
    PlaceAt(distance_);
    if (distance_ >= total) {
        completed_ = true;
        OnPathCompleted.Invoke();
    }
}

void PathWalker::PlaceAt(float distance) {
    RebuildIfChanged();
    if (built_.empty()) return;
    if (built_.size() == 1) {
        transform().SetPosition(built_[0]);
        return;
    }
    Vec3 tangent;
    const Vec3 position = Evaluate(ParameterAt(distance), &tangent);
    if (faceAlongPath && glm::length(tangent) > 0)
        transform().SetPositionAndRotation(position, LookRotation(tangent));
    else
        transform().SetPosition(position);
}

void PathWalker::RebuildIfChanged() {
    if (hasTable_ && points == sourcePoints_ && kind == builtKind_) return;
    hasTable_ = true;
    sourcePoints_ = points;
    builtKind_ = kind;
    built_.clear();
    for (const Vec3& p : points)
        if (built_.empty() || glm::length(p - built_.back()) > kSamePoint) built_.push_back(p);

    table_.clear();
    if (built_.size() < 2) {
        table_.push_back({0, 0});
    } else {
        const int segments = static_cast<int>(built_.size()) - 1;
        double total = 0;
        float previous = 0;
        table_.push_back({0, 0});
        for (int i = 0; i < segments; ++i) {
            for (int k = 1; k <= kSamplesPerSegment; ++k) {
                const float u = static_cast<float>(i) + static_cast<float>(k) / kSamplesPerSegment;
                total += ArcLength(previous, u);
                previous = u;
                table_.push_back({static_cast<float>(total), u});
            }
        }
    }
    distance_ = std::min(distance_, table_.back().distance);
}

Vec3 PathWalker::Evaluate(float u, Vec3* tangent) const {
    const int n = static_cast<int>(built_.size());
    const int segments = n - 1;
    const int i = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    const float t = std::clamp(u - static_cast<float>(i), 0.0f, 1.0f);

    const Vec3 p1 = built_[i];
    const Vec3 p2 = built_[i + 1];
    // Beyond the ends, mirror the neighbouring point so the curve leaves the end straight.
    const Vec3 p0 = i > 0 ? built_[i - 1] : 2.0f * p1 - p2;
    const Vec3 p3 = i + 2 < n ? built_[i + 2] : 2.0f * p2 - p1;

    // Barry-Goldman pyramid over knots spaced by distance^alpha, carrying derivatives along.
    const float alpha = kind == SplineKind::Centripetal ? 0.5f : 0.0f;
    auto knot = [alpha](Vec3 a, Vec3 b) { return std::pow(glm::length(b - a), alpha); };
    const float t0 = 0;
    const float t1 = t0 + knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    const float tt = t1 + (t2 - t1) * t;
    const Node a1 = Blend({p0, Vec3(0)}, {p1, Vec3(0)}, t0, t1, tt);
    const Node a2 = Blend({p1, Vec3(0)}, {p2, Vec3(0)}, t1, t2, tt);
    const Node a3 = Blend({p2, Vec3(0)}, {p3, Vec3(0)}, t2, t3, tt);
    const Node b1 = Blend(a1, a2, t0, t2, tt);
    const Node b2 = Blend(a2, a3, t1, t3, tt);
    const Node c = Blend(b1, b2, t1, t2, tt);
    if (tangent) *tangent = c.d * (t2 - t1);  // d tt / d u = t2 - t1
    return c.p;
}

float PathWalker::Speed(float u) const {
    Vec3 tangent;
    (void)Evaluate(u, &tangent);
    return glm::length(tangent);
}

double PathWalker::ArcLength(float from, float to) const {
    // The curve is smooth inside a segment; split where a segment boundary falls between.
    double sum = 0;
    while (from < to) {
        const float boundary = std::floor(from) + 1;
        const float end = std::min(to, boundary);
        const float half = 0.5f * (end - from);
        const float mid = from + half;
        double part = 0;
        for (int k = 0; k < 5; ++k) part += kGaussWeights[k] * Speed(mid + half * kGaussNodes[k]);
        sum += part * half;
        from = end;
    }
    return sum;
}

float PathWalker::ParameterAt(float distance) const {
    if (distance <= 0) return 0;
    if (distance >= table_.back().distance) return table_.back().u;
    const auto it = std::upper_bound(table_.begin(), table_.end(), distance,
                                     [](float d, const Sample& s) { return d < s.distance; });
    const Sample& hi = *it;
    const Sample& lo = *(it - 1);
    const float span = hi.distance - lo.distance;
    const float f = span > 0 ? (distance - lo.distance) / span : 0;
    // The table interpolates the arc length linearly, which is off where the curve's speed
    // changes within a table step (bends, uneven points). Refine with safeguarded Newton steps
    // on arc(u) = distance inside the bracketing table step.
    const double target = static_cast<double>(distance) - lo.distance;
    const double tolerance = kDistanceTolerance * std::max(1.0f, table_.back().distance);
    float a = lo.u, b = hi.u;
    float u = lo.u + (hi.u - lo.u) * f;
    float best = u;
    double bestError = std::numeric_limits<double>::infinity();
    for (int step = 0; step < kMaxRootSteps; ++step) {
        const double error = ArcLength(lo.u, u) - target;
        if (std::abs(error) < std::abs(bestError)) {
            best = u;
            bestError = error;
        }
        if (std::abs(error) <= tolerance) break;
        (error < 0 ? a : b) = u;
        const float speed = Speed(u);
        float next = speed > 0 ? u - static_cast<float>(error / speed) : a;
        if (!(next > a && next < b)) next = 0.5f * (a + b);  // Newton left the bracket: bisect
        if (!(next > a && next < b)) break;  // the bracket is down to adjacent floats
        u = next;
    }
    return best;
}

}  // namespace skewer
