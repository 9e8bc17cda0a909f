/*
 * Runs a fixed table of checks over a level and its forecast and gathers what they find as
 * LevelWarnings. FindLevelWarnings walks kChecks from top to bottom and hands each function the
 * same level, the same forecast and one output vector, to which the checks only append, so no
 * check depends on what another found. The forecast must have been worked out from the very level
 * passed with it, because the NPC checks use one index for both level.npcs and forecast.npcs.
 * FormatWarning turns a result into a line of text.
 */
#include "content/level_warnings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "content/count_text.h"
#include "content/level_ground.h"
#include "content/npc_builder.h"
#include "level_flow/game_manager.h"
#include "platform/core/printable.h"

namespace skewer::content {
namespace {

using Warnings = std::vector<LevelWarning>;

constexpr float kMarkerHeight = 1.6f;        // units: a marker's posts (yardstick_builder.cpp)
constexpr float kMarkerRowHalfWidth = 2.6f;  // units either side of the row: its bands
constexpr float kMinStretch = 0.25f;         // units: shorter bad stretches of path are noise

// A number as a designer wrote it: to a tenth, without trailing zeros.
std::string Num(float v) {
    // Rounding to a tenth can give negative zero, which would print as "-0"; the comparison with 0
    // holds for it too and puts plain 0 in its place. So 12.34 gives "12.3", 5.02 gives "5" and
    // -0.04 gives "0".
    const float tenth = std::round(v * 10) / 10;
    return fmt::format("{:g}", tenth == 0 ? 0.0f : tenth);
}

// `v` to a tenth, or to a hundredth where `other` would read the same to a tenth.
std::string Near(float v, float other) {
    // Called twice with the arguments swapped, this keeps a compared pair distinct: 2.64 and 2.61
    // would both read "2.6", so they come out as "2.64" and "2.61".
    return Num(v) == Num(other) ? fmt::format("{:.2f}", v) : Num(v);
}

// A place of the level, in its file's numbers (the level's own coordinates plus its origin).
std::string Place(const LevelDesc& level, Vec3 p) {
    return fmt::format("x {}, z {}", Num(static_cast<float>(level.origin.x + p.x)),
                       Num(static_cast<float>(level.origin.z + p.z)));
}

// The index counts from 0, as in the level file's array.
std::string NpcField(size_t i) {
    return fmt::format("npcs[{}].position", i);
}

std::string Kind(const NpcDesc& npc) {
    return npc.big ? "big NPC" : "NPC";
}

// Distance on the ground plane from `p` to the segment from `a` to `b`.
float GroundDistance(Vec3 p, Vec3 a, Vec3 b) {
    // Height is dropped here, so an NPC far above or below the segment measures the same as one
    // level with it.
    const Vec2 q{p.x, p.z}, u{a.x, a.z}, v{b.x, b.z};
    const Vec2 d = v - u;
    // A segment whose ends coincide has len2 of 0; t then stays 0 and the result is the distance
    // to that point. CheckThrowWay relies on this to measure to a single marker.
    const float len2 = glm::dot(d, d);
    // t is how far along the segment the nearest point lies. For q (1, 2), u (0, 0) and v (4, 0)
    // it is 4 / 16 = 0.25, the nearest point is (1, 0) and the distance 2. With q at x 6 it would
    // be 1.5, and the clamp holds it at the end point.
    const float t = len2 > 0 ? std::clamp(glm::dot(q - u, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(q, u + d * t);
}

// ---- Footing: markers, the path and NPCs on platform tops, not inside boxes -----------------

void CheckMarkers(const LevelDesc& level, const LevelForecast&, Warnings& out) {
    for (size_t i = 0; i < level.markers.size(); ++i) {
        const Vec3 m = level.markers[i];
        const std::string field = fmt::format("markers[{}]", i);
        // An empty reason means the marker stands on a platform. Burial is looked at only then, so
        // a marker gets one warning at most.
        if (std::string why = WhyNotStanding(level.platforms, m, level.origin); !why.empty())
            out.push_back({field, "not on any platform (" + why + ")", {m}});
        else if (const auto box = PlatformBurying(level.platforms, m, kMarkerHeight))
            out.push_back(
                {field,
                 fmt::format("buried inside platforms[{}]: its posts stand in the box", *box),
                 {m}});
    }
}

// What the path has under it at one frame; CheckPath reports a stretch of any value but OnTop.
enum class Footing { OnTop, Empty, OffTop, Buried };

// The order of the tests matters: the first that fails names the state. OffTop therefore means
// that there is a platform at this x and z but the feet are not on a top, and Buried that the feet
// are on a top while a box takes up the hero's standing room.
Footing FootingAt(const LevelDesc& level, Vec3 feet) {
    if (PlatformsUnder(level.platforms, {feet.x, feet.z}).empty()) return Footing::Empty;
    if (!PlatformStoodOn(level.platforms, feet)) return Footing::OffTop;
    if (PlatformBurying(level.platforms, feet, kHeroStandingHeight)) return Footing::Buried;
    return Footing::OnTop;
}

// Classifies each frame of the course, then joins neighbouring frames of equal footing into
// stretches, so that a long gap gives one warning and not one for each frame.
void CheckPath(const LevelDesc& level, const LevelForecast& forecast, Warnings& out) {
    const std::vector<CourseFrame>& frames = forecast.course.frames();
    std::vector<Footing> footing(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) footing[i] = FootingAt(level, frames[i].position);
    // How far along the path each control point lies, to name the points around a stretch.
    std::vector<float> along;
    for (const Vec3 p : level.pathPoints)
        along.push_back(forecast.course.Nearest({p.x, p.z}).distance);
    size_t start = 0;
    // The loop goes one past the last frame so that the final stretch is closed as well. For
    // footings OnTop, OnTop, Empty, Empty, OnTop the stretches close at i = 2, 4 and 5. With no
    // frames the body never runs, so footing[0] is not read.
    for (size_t i = 1; i <= frames.size(); ++i) {
        const Footing was = footing[start];
        if (i < frames.size() && footing[i] == was) continue;
        const CourseFrame& a = frames[start];
        const CourseFrame& b = frames[i - 1];
        // Moved on before the skip below; otherwise the next stretch would still begin at the
        // skipped one.
        start = i;
        // Length is measured from the first to the last frame of the stretch, so a single bad
        // frame counts as 0 and is dropped.
        if (was == Footing::OnTop || b.distance - a.distance < kMinStretch) continue;
        const char* what = was == Footing::Empty    ? "runs over empty space"
                           : was == Footing::OffTop ? "runs off every platform's top"
                                                    : "runs inside a box";
        // Finds the last control point at or before the start of the stretch. With points at 0, 4
        // and 9 and a stretch starting at 5, p is 1 and q is 2; for a start at 9 both are 2, since
        // q is held to the last point.
        size_t p = 0;
        for (size_t k = 0; k < along.size(); ++k)
            if (along[k] <= a.distance) p = k;
        const size_t q = std::min(p + 1, along.size() - 1);
        // Only OffTop needs a further reason, and it is worked out for the first frame of the
        // stretch alone.
        std::string detail;
        if (was == Footing::OffTop)
            detail = " (" + WhyNotStanding(level.platforms, a.position, level.origin) + ")";
        // The place for the preview is halfway between the two end frames in a straight line, so
        // on a bend it may lie beside the path.
        out.push_back(
            {"path.points",
             fmt::format("the path {} from {} to {}, between points {} and {}{}", what,
                         Place(level, a.position), Place(level, b.position), p, q, detail),
             {(a.position + b.position) * 0.5f}});
    }
}

void CheckNpcsBuried(const LevelDesc& level, const LevelForecast&, Warnings& out) {
    // Only burial is reported here: an NPC over empty space gets no warning from this check.
    for (size_t i = 0; i < level.npcs.size(); ++i) {
        const NpcDesc& npc = level.npcs[i];
        if (const auto box = PlatformBurying(level.platforms, npc.position, NpcHeight(npc.big)))
            out.push_back({NpcField(i),
                           fmt::format("buried inside platforms[{}]: the {} stands in the box",
                                       *box, Kind(npc)),
                           {npc.position}});
    }
}

// ---- Reach: NPCs the hero can never meet ----------------------------------------------------

void CheckReach(const LevelDesc& level, const LevelForecast& forecast, Warnings& out) {
    for (size_t i = 0; i < level.npcs.size(); ++i) {
        if (forecast.npcs[i].met) continue;
        const NpcDesc& npc = level.npcs[i];
        const Vec2 xz{npc.position.x, npc.position.z};
        const float offset = forecast.course.Offset(xz);
        // The reach depends on the NPC's size and on the signed offset, where zero or more is to
        // the right of the path.
        const float reach = HeroReach(level, npc.big, offset);
        // The cases go from the most telling to what is left over: past the end, then too far to
        // the side, and only when neither holds, behind the start.
        std::string where;
        if (forecast.course.PastTheEnd(xz))
            where = "it stands beyond the end of the path";
        else if (std::abs(offset) > reach)
            where = fmt::format("it stands {} units to the {} of the path and the hero reaches {}",
                                Near(std::abs(offset), reach), offset >= 0 ? "right" : "left",
                                Near(reach, std::abs(offset)));
        else
            where = "it stands behind the hero's start";
        // Fields the level leaves out take the defaults, so the reason matches what the NPC will
        // do. The radius is looked at first: an NPC with both values at 0 is explained by its
        // detectionRadius.
        const float radius = npc.detectionRadius.value_or(kDefaultDetectionRadius);
        const float speed = npc.runningSpeed.value_or(kDefaultRunningSpeed);
        const char* why = radius <= 0  ? ", and it never runs (detectionRadius 0)"
                          : speed <= 0 ? ", and it never runs (runningSpeed 0)"
                                       : ", and it cannot run close enough to the passing hero";
        out.push_back({NpcField(i),
                       fmt::format("the hero can never reach this {}: {}{}", Kind(npc), where, why),
                       {npc.position}});
    }
}

// ---- The throw: ordinary NPCs in its way ---------------------------------------------------
// Once thrown the spear is not the hero's: a big NPC it meets changes nothing, so only ordinary
// NPCs are looked at (they join the spear).

void CheckThrowWay(const LevelDesc& level, const LevelForecast& forecast, Warnings& out) {
    // The largest sideways offset, used below on both sides as the outermost places to throw from.
    const float steer = level.clampX;
    for (size_t i = 0; i < level.npcs.size(); ++i) {
        const NpcDesc& npc = level.npcs[i];
        if (npc.big) continue;
        const float body = BodyRadius(NpcHeight(npc.big));
        std::string where;
        bool inRow = false;
        size_t nearest = 0;
        for (size_t k = 0; k < level.markers.size(); ++k) {
            const Vec3 m = level.markers[k];
            // The last marker is paired with itself, giving a segment of no length, so a row of
            // one marker is still tested.
            const Vec3 next = k + 1 < level.markers.size() ? level.markers[k + 1] : m;
            inRow = inRow || GroundDistance(npc.position, m, next) <= kMarkerRowHalfWidth + body;
            // The strict comparison keeps the earlier marker when two are equally near.
            if (GroundDistance(npc.position, m, m) <
                GroundDistance(npc.position, level.markers[nearest], level.markers[nearest]))
                nearest = k;
        }
        // The text counts markers from 1, unlike the 0-based index in a field such as markers[0].
        if (inRow) where = fmt::format("stands in the marker row, by marker {}", nearest + 1);
        // The flight from anywhere the hero may end up to any place the spear may land.
        for (size_t n = 1; n <= level.markers.size() + 1 && where.empty(); ++n) {
            // With 3 markers, n runs 1, 2, 3, 4 and bodies 1, 2, 3, 0; with none, only 0 is tried.
            // The loop stops once `where` is set, so an NPC in the marker row skips the flights
            // and any other is reported for the first flight that meets it.
            const size_t bodies = n % (level.markers.size() + 1);  // 1, 2, ..., and 0 last
            // The sideways range is sampled at its two limits and its middle, and the same offset
            // gives both the start and the landing of a flight.
            for (const float s : {-steer, 0.0f, steer}) {
                const Vec3 end = ThrowLanding(level, forecast.course, bodies, s);
                if (GroundDistance(npc.position, ThrowStart(forecast.course, s), end) >
                    kSpearHeadReach + body)
                    continue;
                where =
                    fmt::format("stands in the throw's flight to {}",
                                bodies == 0 ? std::string("where a throw with no body falls short")
                                            : fmt::format("marker {}", ThrowMarker(level, bodies)));
                break;
            }
        }
        if (where.empty()) continue;
        out.push_back({NpcField(i),
                       fmt::format("the NPC {}: the thrown spear will meet it (it joins the spear "
                                   "in flight, but the throw still lands where it was aimed)",
                                   where),
                       {npc.position}});
    }
}

// ---- Big NPCs: where their bodies land --------------------------------------------------------

void CheckLandings(const LevelDesc& level, const LevelForecast& forecast, Warnings& out) {
    // Each big NPC gets a single warning that joins its bad landings with "; ". Entry k of
    // n.landings belongs to entry k of kStruckBodyLandings and kStruckBodyLandingShares, so the
    // three must keep the same order.
    for (size_t i = 0; i < level.npcs.size(); ++i) {
        const NpcForecast& n = forecast.npcs[i];
        std::string what;
        std::vector<Vec3> places;
        for (size_t k = 0; k < n.landings.size(); ++k) {
            const BodyLanding& l = n.landings[k];
            // A landing is as meant only if it is on a platform and not past the end. One that is
            // off the platforms and past the end too is worded as off the ground.
            if (l.platform && !l.pastTheEnd) continue;
            // The share is rounded to whole tenths for the text: 0.3 reads "3 in 10".
            what += fmt::format(
                "{}{} at {}, {} units ahead of the strike at {}, where {} in {} bodies land: {}",
                what.empty() ? "" : "; ",
                l.platform ? "past the end of the path" : "off the ground", Place(level, l.spot),
                Num(kStruckBodyLandings[k]), Place(level, n.metAt),
                static_cast<int>(std::lround(kStruckBodyLandingShares[k] * 10)), 10,
                l.platform ? "its group stands where the hero never runs"
                           : "it falls off the level and no group appears");
            places.push_back(l.spot);
        }
        if (what.empty()) continue;
        // The NPC's own position goes in front of the landing spots.
        places.insert(places.begin(), level.npcs[i].position);
        out.push_back({NpcField(i), "the struck body of this big NPC lands " + what, places});
    }
}

// A level makes at most GameManager::kMaxEnemyGroups groups: the other big NPCs' bodies shrink
// away alone.
void CheckGroupBound(const LevelDesc& level, const LevelForecast&, Warnings& out) {
    const auto big = static_cast<int>(std::count_if(level.npcs.begin(), level.npcs.end(),
                                                    [](const NpcDesc& n) { return n.big; }));
    // Exactly kMaxEnemyGroups big NPCs still fit; the warning starts at one more.
    if (big <= GameManager::kMaxEnemyGroups) return;
    out.push_back({"npcs",
                   fmt::format("{} big NPCs, but a level makes at most {} groups: the bodies of "
                               "the others shrink away alone, without a group",
                               big, GameManager::kMaxEnemyGroups),
                   {}});
}

// ---- Bodies and markers ---------------------------------------------------------------------

std::string BodiesText(const LevelForecast& f) {
    // Says what the bodies are made up of; groups are given as a count and a size, such as "2
    // groups of 4".
    return fmt::format(
        "{} the hero can take and {} of {} from big NPCs whose bodies land on a "
        "platform",
        Count(static_cast<size_t>(f.ordinaryMet), {"ordinary NPC", "ordinary NPCs"}),
        Count(static_cast<size_t>(f.groups), {"group", "groups"}), kEnemyGroupSize);
}

void CheckMarkerCount(const LevelDesc& level, const LevelForecast& forecast, Warnings& out) {
    const int most = forecast.mostBodies();
    const int markers = static_cast<int>(level.markers.size());
    // As many markers as bodies is enough: 5 bodies for 5 markers pass, 6 give a warning.
    if (most <= markers) return;
    out.push_back({"markers",
                   fmt::format("{} markers for up to {} bodies ({}): a throw with more than {} "
                               "bodies lands on marker {} all the same",
                               markers, most, BodiesText(forecast), markers, markers),
                   {level.markers.back()}});
}

// The warning carries no places, since it is about the level as a whole.
void CheckWinnable(const LevelDesc& level, const LevelForecast& forecast, Warnings& out) {
    if (forecast.mostBodies() > 0) return;
    out.push_back({"npcs",
                   fmt::format("the level cannot be won: no NPC the hero can take and no big one "
                               "whose body gives a group ({} in all), and a throw with no "
                               "body loses",
                               Count(level.npcs.size(), {"NPC", "NPCs"})),
                   {}});
}

// ---- The table ------------------------------------------------------------------------------

using Check = void (*)(const LevelDesc&, const LevelForecast&, Warnings&);

struct NamedCheck {
    const char* name;
    Check check;
};

// A check runs only if it has a line here. The name is for LevelWarningChecks and does not appear
// in the warnings themselves.
constexpr NamedCheck kChecks[] = {
    {"path on platform tops", CheckPath},
    {"NPCs not buried", CheckNpcsBuried},
    {"NPCs within reach", CheckReach},
    {"ordinary NPCs out of the throw's way", CheckThrowWay},
    {"big NPCs' bodies land on the ground", CheckLandings},
    {"no more big NPCs than groups a level makes", CheckGroupBound},
    {"markers on platform tops", CheckMarkers},
    {"markers for every body", CheckMarkerCount},
    {"the level can be won", CheckWinnable},
};

}  // namespace

std::vector<LevelWarning> FindLevelWarnings(const LevelDesc& level, const LevelForecast& forecast) {
    Warnings out;
    for (const NamedCheck& c : kChecks) c.check(level, forecast, out);
    return out;
}

// Works out a fresh forecast on each call; a caller that already has one should use the other
// overload.
std::vector<LevelWarning> FindLevelWarnings(const LevelDesc& level) {
    return FindLevelWarnings(level, ForecastLevel(level));
}

// File, field and reason all go through Printable, as they may carry text from outside the
// program.
std::string FormatWarning(std::string_view file, const LevelWarning& warning) {
    if (warning.field.empty())
        return fmt::format("{}: warning: {}", Printable(file), Printable(warning.reason));
    return fmt::format("{}: warning: {}: {}", Printable(file), Printable(warning.field),
                       Printable(warning.reason));
}

std::vector<std::string> LevelWarningChecks() {
    std::vector<std::string> names;
    for (const NamedCheck& c : kChecks) names.emplace_back(c.name);
    return names;
}

}  // namespace skewer::content
