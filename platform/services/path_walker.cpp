#include "platform/services/path_walker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace skewer {
namespace {

constexpr int kSamplesPerSegment = 64;  // arc-length table resolution
constexpr float kSamePoint = 1e-6f;     // consecutive points closer than this are merged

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
    const float total = length();
    if (total <= 0) return transform().forward();
    const float h = std::min(0.01f, total * 0.001f);
    const float a = std::clamp(distance - h, 0.0f, total);
    const float b = std::clamp(distance + h, 0.0f, total);
    const Vec3 d = PositionAtDistance(b) - PositionAtDistance(a);
    const float len = glm::length(d);
    return len > 0 ? d / len : transform().forward();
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
    if (built_.empty()) return;
    if (faceAlongPath && built_.size() > 1)
        transform().SetPositionAndRotation(PositionAtDistance(distance),
                                           LookRotation(DirectionAtDistance(distance)));
    else
        transform().SetPosition(PositionAtDistance(distance));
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
        float total = 0;
        Vec3 previous = built_[0];
        table_.push_back({0, 0});
        for (int i = 0; i < segments; ++i) {
            for (int k = 1; k <= kSamplesPerSegment; ++k) {
                const float u = static_cast<float>(i) + static_cast<float>(k) / kSamplesPerSegment;
                const Vec3 p = Evaluate(u);
                total += glm::length(p - previous);
                previous = p;
                table_.push_back({total, u});
            }
        }
    }
    distance_ = std::min(distance_, table_.back().distance);
}

Vec3 PathWalker::Evaluate(float u) const {
    const int n = static_cast<int>(built_.size());
    const int segments = n - 1;
    const int i = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    const float t = std::clamp(u - static_cast<float>(i), 0.0f, 1.0f);

    const Vec3 p1 = built_[i];
    const Vec3 p2 = built_[i + 1];
    // Beyond the ends, mirror the neighbouring point so the curve leaves the end straight.
    const Vec3 p0 = i > 0 ? built_[i - 1] : 2.0f * p1 - p2;
    const Vec3 p3 = i + 2 < n ? built_[i + 2] : 2.0f * p2 - p1;

    // Barry-Goldman pyramid over knots spaced by distance^alpha.
    const float alpha = kind == SplineKind::Centripetal ? 0.5f : 0.0f;
    auto knot = [alpha](Vec3 a, Vec3 b) { return std::pow(glm::length(b - a), alpha); };
    const float t0 = 0;
    const float t1 = t0 + knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    const float tt = t1 + (t2 - t1) * t;
    auto mix = [tt](Vec3 a, Vec3 b, float ta, float tb) {
        return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta));
    };
    const Vec3 a1 = mix(p0, p1, t0, t1);
    const Vec3 a2 = mix(p1, p2, t1, t2);
    const Vec3 a3 = mix(p2, p3, t2, t3);
    const Vec3 b1 = mix(a1, a2, t0, t2);
    const Vec3 b2 = mix(a2, a3, t1, t3);
    return mix(b1, b2, t1, t2);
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
    return lo.u + (hi.u - lo.u) * f;
}

}  // namespace skewer
