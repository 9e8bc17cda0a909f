#include "content/level_forecast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/npc.h"
#include "combat/player_controller.h"
#include "content/level_ground.h"
#include "content/npc_builder.h"
#include "content/spear_builder.h"
#include "level_flow/game_manager.h"
#include "platform/services/path_walker.h"

namespace skewer::content {
namespace {

// ---- The hero, as content/hero_builder.cpp and the weapon builders put it together ---------
// Sizes in units, in the model's frame: x to its right, z ahead, y up from its feet.

constexpr float kReferenceHeight = 1.8f;         // content/humanoid.cpp: a body's radius scales
constexpr float kBodyRadiusAtReference = 0.25f;  // ... from this at that height
// The spear held forward: its head's trigger capsule, from the hand (0.32 right, 0.15 ahead)
// along z. The capsule's centre line runs between its caps' centres.
constexpr float kSpearX = 0.32f;
constexpr float kSpearHand = 0.15f;
constexpr float kSpearTriggerRadius = kSpearHeadReach;
constexpr float kSpearTriggerLength = 1.1f;  // caps included
constexpr float kSpearTriggerBack = 0.275f;  // its centre lies this far behind the head's
constexpr float kSpearHeadLength = 0.45f;
// The shield held before the chest: its trigger box.
constexpr float kShieldMinX = -0.70f, kShieldMaxX = 0.60f;
constexpr float kShieldMinZ = 0.40f, kShieldMaxZ = 1.30f;
// The spear raised for the throw: the head's place relative to the model at the path's end.
constexpr float kThrowStartRight = 0.35f;
constexpr float kThrowStartUp = 3.43f;
constexpr float kThrowStartAhead = 2.71f;

// At most this many frames are forecast for one course; longer paths take longer steps.
constexpr size_t kMaxFrames = 20000;

float SpearHeadCentre() {
    return kSpearHand + kSpearReach + kSpearHeadLength / 2 - kSpearTriggerBack;
}

// Distance on the ground plane from (x, z) in the model's frame to the spear's trigger line.
float SpearGap(float x, float z) {
    const float half = kSpearTriggerLength / 2 - kSpearTriggerRadius;
    const float nearestZ = std::clamp(z, SpearHeadCentre() - half, SpearHeadCentre() + half);
    return std::hypot(x - kSpearX, z - nearestZ) - kSpearTriggerRadius;
}

// Distance on the ground plane from (x, z) in the model's frame to the shield's trigger box.
float ShieldGap(float x, float z) {
    const float dx = std::max({kShieldMinX - x, 0.0f, x - kShieldMaxX});
    const float dz = std::max({kShieldMinZ - z, 0.0f, z - kShieldMaxZ});
    return std::hypot(dx, dz);
}

Vec3 Level(Vec3 v) {
    v.y = 0;
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : Vec3(0, 0, 1);
}

Vec2 Ground(Vec3 v) {
    return {v.x, v.z};
}

// The highest platform top under `xz`, which a body falling from above meets first.
std::optional<size_t> TopmostUnder(const LevelDesc& level, Vec2 xz) {
    std::optional<size_t> best;
    for (size_t i : PlatformsUnder(level.platforms, xz))
        if (!best || PlatformTop(level.platforms[i]) > PlatformTop(level.platforms[*best]))
            best = i;
    return best;
}

// How the forecast hero steers towards an NPC: as far as it takes to line the weapon up with
// it (the most it can reach), or no further than it takes to bring it within the weapon's
// width (a player who keeps to the middle of the path: where NPCs are usually met).
enum class Steering { Fully, Least };

struct Meeting {
    bool met = false;
    Vec3 at{0};
    Vec3 facing{0};
    size_t frame = 0;
};

// Returns the steering that brings an NPC `side` units to the right of the path within the
// weapon's width [low, high] (model frame).
float SteerFor(float side, float low, float high, float clampX, Steering steering) {
    constexpr float kMargin = 0.1f;  // units inside the weapon's edge
    float steer = 0;
    if (steering == Steering::Fully)
        steer = side - (low + high) / 2;
    else if (side < low + kMargin)
        steer = side - (low + kMargin);
    else if (side > high - kMargin)
        steer = side - (high - kMargin);
    return std::clamp(steer, -clampX, clampX);
}

// Plays the chase of one NPC against the forecast hero, frame by frame, until they meet or
// the path ends.
Meeting Meet(const LevelDesc& level, const LevelCourse& course, const NpcDesc& npc,
             Steering steering) {
    const float radius = npc.detectionRadius.value_or(kDefaultDetectionRadius);
    const float speed = npc.runningSpeed.value_or(kDefaultRunningSpeed);
    const float body = BodyRadius(NpcHeight(npc.big));
    const float low = npc.big ? kShieldMinX - body : kSpearX - kSpearTriggerRadius - body;
    const float high = npc.big ? kShieldMaxX + body : kSpearX + kSpearTriggerRadius + body;
    // Beyond this the NPC cannot be met in this frame whatever the steering.
    const float reach = level.clampX + SpearHeadCentre() + kSpearTriggerLength + body;
    Vec3 at = npc.position;
    bool chasing = false;
    bool gaveUp = false;  // passed by the hero: it stands for good
    const std::vector<CourseFrame>& frames = course.frames();
    for (size_t i = 0; i + 1 < frames.size(); ++i) {  // the last frame ends the run
        const CourseFrame& f = frames[i];
        const float side = glm::dot(at - f.position, f.right);
        const Vec3 model = f.position + f.right * SteerFor(side, low, high, level.clampX, steering);
        const float distance = glm::distance(at, model);
        // Far away and standing still: nothing happens in this frame.
        if (!chasing && distance >= radius && distance > reach) continue;
        chasing = !gaveUp && distance < radius;
        // An NPC the hero has passed gives up the chase (combat/npc.h) and stands where it is.
        if (chasing && glm::dot(at - model, f.forward) < -Npc::kGiveUpBehind) {
            gaveUp = true;
            chasing = false;
        }
        if (chasing && speed > 0) {
            Vec3 toModel = model - at;
            toModel.y = 0;
            const float gap = glm::length(toModel);
            if (gap > 1e-5f) at += toModel / gap * std::min(speed * kForecastFrameTime, gap);
        }
        const Vec3 rel = at - model;
        const float x = glm::dot(rel, f.right), z = glm::dot(rel, f.forward);
        if ((npc.big ? ShieldGap(x, z) : SpearGap(x, z)) <= body) return {true, at, f.forward, i};
    }
    return {};
}

}  // namespace

float HeroReach(const LevelDesc& level, bool big, float side) {
    const float body = BodyRadius(NpcHeight(big));
    const float weapon = big ? (side >= 0 ? kShieldMaxX : -kShieldMinX)
                             : (side >= 0 ? kSpearX : -kSpearX) + kSpearTriggerRadius;
    return level.clampX + weapon + body;
}

float BodyRadius(float height) {
    return kBodyRadiusAtReference * height / kReferenceHeight;
}

float NpcHeight(bool big) {
    return big ? kBigNpcHeight : kNpcHeight;
}

LevelCourse::LevelCourse(const LevelDesc& level) {
    PathWalker walker;  // the same curve the hero's walker follows, off any scene
    walker.points = level.pathPoints;
    length_ = walker.length();
    float step = level.pathSpeed * kForecastFrameTime;
    if (length_ / step > static_cast<float>(kMaxFrames)) step = length_ / kMaxFrames;
    const size_t count = static_cast<size_t>(std::ceil(length_ / step)) + 1;
    frames_.reserve(std::max<size_t>(count, 2));
    for (size_t i = 0; i < count || frames_.size() < 2; ++i) {
        const float d = std::min(static_cast<float>(i) * step, length_);
        CourseFrame f;
        f.distance = d;
        f.position = walker.PositionAtDistance(d);
        f.forward = Level(walker.DirectionAtDistance(d));
        f.right = Level(glm::cross(Vec3(0, 1, 0), f.forward));
        frames_.push_back(f);
        if (d >= length_ && frames_.size() >= 2) break;
    }
}

const CourseFrame& LevelCourse::Nearest(Vec2 xz) const {
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < frames_.size(); ++i) {
        const float d = glm::distance(Ground(frames_[i].position), xz);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return frames_[best];
}

float LevelCourse::Offset(Vec2 xz) const {
    const CourseFrame& f = Nearest(xz);
    return glm::dot(Vec3(xz.x, f.position.y, xz.y) - f.position, f.right);
}

bool LevelCourse::PastTheEnd(Vec2 xz) const {
    const CourseFrame& end = frames_.back();
    if (&Nearest(xz) != &end) return false;
    return glm::dot(Vec3(xz.x, end.position.y, xz.y) - end.position, end.forward) > 0;
}

std::vector<BodyLanding> StruckBodyLandings(const LevelDesc& level, const LevelCourse& course,
                                            Vec3 struckAt, Vec3 facing) {
    std::vector<BodyLanding> landings;
    const Vec3 along = Level(facing);
    for (const float ahead : kStruckBodyLandings) {
        BodyLanding l;
        l.spot = struckAt + along * ahead;
        l.platform = TopmostUnder(level, Ground(l.spot));
        if (l.platform) l.spot.y = PlatformTop(level.platforms[*l.platform]);
        l.pastTheEnd = course.PastTheEnd(Ground(l.spot));
        landings.push_back(l);
    }
    return landings;
}

Vec3 ThrowStart(const LevelCourse& course, float steer) {
    const CourseFrame& end = course.frames().back();
    return end.position + end.right * (steer + kThrowStartRight) + Vec3(0, kThrowStartUp, 0) +
           end.forward * kThrowStartAhead;
}

size_t ThrowMarker(const LevelDesc& level, size_t bodies) {
    return std::min(bodies, level.markers.size());
}

Vec3 ThrowLanding(const LevelDesc& level, const LevelCourse& course, size_t bodies, float steer) {
    const size_t k = ThrowMarker(level, bodies);
    if (k >= 1) return level.markers[k - 1];
    // No body: it falls short, PlayerController::kShortThrowShare of the way to the first
    // marker, at the marker's height.
    const Vec3 start = ThrowStart(course, steer);
    const Vec3 first = level.markers.front();
    Vec3 end = start + (first - start) * PlayerController::kShortThrowShare;
    end.y = first.y;
    return end;
}

int LevelForecast::mostBodies() const {
    return ordinaryMet + groups * kEnemyGroupSize;
}

LevelForecast ForecastLevel(const LevelDesc& level) {
    LevelForecast f{LevelCourse(level), {}, 0, 0};
    f.npcs.resize(level.npcs.size());
    for (size_t i = 0; i < level.npcs.size(); ++i) {
        NpcForecast& n = f.npcs[i];
        const NpcDesc& npc = level.npcs[i];
        if (!Meet(level, f.course, npc, Steering::Fully).met) continue;
        // Where it is usually met; a hero keeping to the middle may miss one it could reach.
        Meeting usual = Meet(level, f.course, npc, Steering::Least);
        if (!usual.met) usual = Meet(level, f.course, npc, Steering::Fully);
        n.met = true;
        n.metAt = usual.at;
        n.heroFacing = usual.facing;
        n.metAfter = static_cast<float>(usual.frame) * kForecastFrameTime;
        if (!npc.big) {
            ++f.ordinaryMet;
            continue;
        }
        n.landings = StruckBodyLandings(level, f.course, n.metAt, n.heroFacing);
        n.givesGroup = std::any_of(n.landings.begin(), n.landings.end(),
                                   [](const BodyLanding& l) { return l.platform.has_value(); });
        // A level makes no more groups than the game's bound, whatever lands later.
        if (n.givesGroup && f.groups < GameManager::kMaxEnemyGroups) ++f.groups;
    }
    return f;
}

}  // namespace skewer::content
