#pragma once
// LevelForecast: what a level will do in play, worked out from the game's own rules without
// playing it: the course the hero runs, which NPCs it can meet and where, where the body of a
// struck big NPC lands, where the throw starts and lands, and how many bodies the level can
// give. The level warnings, the preview picture and the balancing report all read it, so a
// change of rule here moves all three.
//
// Use:
//   const LevelForecast f = ForecastLevel(level);
//   if (!f.npcs[3].met) { /* ... */ }                // the hero can never reach npcs[3]
//   for (const BodyLanding& l : f.npcs[2].landings)  // a big NPC: where its group appears
//       if (!l.platform) { /* ... */ }               // it falls off the level
//   const Vec3 end = ThrowLanding(level, f.course, 5);  // where a throw with 5 bodies lands
//
// The rules (units, seconds of game time):
// - The hero runs along the path curve at path.speed and faces along it; its model steers up
//   to clampX to either side. The forecast steers at its best: straight at each NPC.
// - An NPC stands until the hero's model is closer than its detectionRadius, then runs
//   straight at the model along the ground at runningSpeed, for as long as it stays closer;
//   once the model has passed it (it lies more than Npc::kGiveUpBehind behind him along the
//   path) it gives up for good and stands where it is.
// - An ordinary NPC is taken when its body reaches the spear's head (held on the hero's right,
//   2.8 to 3.9 units ahead); a big one is struck when its body reaches the shield (held before
//   the chest, 0.4 to 1.3 units ahead). The hero meets nothing once the path has ended.
// - A struck big NPC's body is blasted away along the hero's facing at the moment of the strike
//   and first touches a platform 12 to 26 units ahead of where it was struck: about 13.6 units
//   when it comes down hips first (about 1 strike in 5), about 19.8 when it lands feet first
//   and tips over (4 in 5). Where it touches, a group of kEnemyGroupSize ordinary NPCs
//   appears, standing on that platform; a body with no platform under it falls off the level
//   and gives nothing.
// - The throw starts at the spear's head, raised over the hero's right shoulder at the end of
//   the path (3.4 units up, 2.7 ahead), and flies along an arc 2 units high onto marker k for
//   k bodies (the last marker when there are fewer markers); with no body it falls short, half
//   way from there to the first marker. Bodies that join the spear in flight do not change
//   where it lands, and a big NPC meeting the thrown spear changes nothing.
// tests/content/level_forecast_test.cpp plays levels in the real game and holds each rule to it.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "content/level_desc.h"

namespace skewer::content {

/// Seconds of game time between two frames of the forecast (a headless run's frame).
inline constexpr float kForecastFrameTime = 1.0f / 60;
/// The hero's height, feet to crown (content/hero_builder.cpp).
inline constexpr float kHeroStandingHeight = 1.8f;  // units
/// Units around the spear's head within which it meets a body, held or thrown.
inline constexpr float kSpearHeadReach = 0.32f;
/// What an NPC that leaves them out gets (combat/npc.h).
inline constexpr float kDefaultDetectionRadius = 7;  // units
inline constexpr float kDefaultRunningSpeed = 4;     // units per second
/// Units ahead of where it was struck at which a big NPC's body first touches the ground: the
/// shortest and longest seen, and the two usual places (hips first; feet first, then tipping).
inline constexpr float kStruckBodyShortest = 12;
inline constexpr float kStruckBodyLongest = 26;
inline constexpr std::array<float, 2> kStruckBodyLandings = {13.6f, 19.8f};
/// How often a struck body lands at each of the two usual places.
inline constexpr std::array<float, 2> kStruckBodyLandingShares = {0.2f, 0.8f};

/// The hero's place on its course at one frame of play.
struct CourseFrame {
    float distance = 0;     ///< along the path from its start, units
    Vec3 position{0};       ///< on the path (the model at no steering), feet
    Vec3 forward{0, 0, 1};  ///< the hero's facing: along the path, level
    Vec3 right{1, 0, 0};    ///< the way the model steers to with a positive offset
};

/// The hero's run through a level: where it is at each frame of play, from the start of the
/// path to its end.
class LevelCourse {
  public:
    explicit LevelCourse(const LevelDesc& level);

    /// Returns the length of the path, units.
    [[nodiscard]] float length() const { return length_; }
    /// Returns the frames from the start to the end (the last one is the end), at least two.
    [[nodiscard]] const std::vector<CourseFrame>& frames() const { return frames_; }
    /// Returns the frame whose position is nearest to `xz` on the ground plane.
    [[nodiscard]] const CourseFrame& Nearest(Vec2 xz) const;
    /// Returns how far `xz` lies to the right of the path (negative: to the left), at the
    /// nearest frame.
    [[nodiscard]] float Offset(Vec2 xz) const;
    /// True when `xz` lies beyond the end of the path: its nearest frame is the last and it is
    /// ahead of it.
    [[nodiscard]] bool PastTheEnd(Vec2 xz) const;

  private:
    std::vector<CourseFrame> frames_;
    float length_ = 0;
};

/// Where the body of a struck big NPC first touches the ground, and what stands there then.
struct BodyLanding {
    Vec3 spot{0};                    ///< on the platform's top, or at the strike's height
    std::optional<size_t> platform;  ///< the platform it lands on; none: it falls off
    bool pastTheEnd = false;         ///< beyond the end of the path
};

/// What one NPC of a level will do.
struct NpcForecast {
    bool met = false;    ///< the hero can meet it (take it, or strike it when big)
    Vec3 metAt{0};       ///< where its feet are when met
    Vec3 heroFacing{0};  ///< the hero's facing then
    float metAfter = 0;  ///< seconds of game time from the level's start to the meeting
    /// Big and met only: where its body lands, at kStruckBodyLandings.
    std::vector<BodyLanding> landings;
    /// Big, met, and its body lands on a platform at one of the two places at least.
    bool givesGroup = false;
};

struct LevelForecast {
    LevelCourse course;
    std::vector<NpcForecast> npcs;  ///< one for each of the level's NPCs, in file order
    int ordinaryMet = 0;            ///< ordinary NPCs the hero can take
    int groups = 0;  ///< big NPCs that give a group, at most GameManager::kMaxEnemyGroups
    /// The most bodies the spear can take: ordinary NPCs met, and a group for each big one
    /// that gives one.
    [[nodiscard]] int mostBodies() const;
};

/// Works out the forecast of `level` (a valid one).
[[nodiscard]] LevelForecast ForecastLevel(const LevelDesc& level);

/// Returns where a struck big NPC's body lands when it was struck at `struckAt` with the hero
/// facing `facing`: one landing for each of kStruckBodyLandings.
[[nodiscard]] std::vector<BodyLanding> StruckBodyLandings(const LevelDesc& level,
                                                          const LevelCourse& course, Vec3 struckAt,
                                                          Vec3 facing);

/// Returns where the throw starts: the spear's head raised at the end of the path with the
/// model steered `steer` units to the right.
[[nodiscard]] Vec3 ThrowStart(const LevelCourse& course, float steer);
/// Returns where a throw with `bodies` bodies on the spear lands, thrown with the model steered
/// `steer` units to the right: on its marker, or, with no body, short of the first marker.
[[nodiscard]] Vec3 ThrowLanding(const LevelDesc& level, const LevelCourse& course, size_t bodies,
                                float steer = 0);
/// Returns the marker a throw with `bodies` bodies lands on, counting from 1; 0: none (short).
[[nodiscard]] size_t ThrowMarker(const LevelDesc& level, size_t bodies);

/// Returns how far from the path, units, the hero can reach an NPC of the kind `big` on the
/// side `side` (positive: right, negative: left): steering, the weapon's place and the body.
[[nodiscard]] float HeroReach(const LevelDesc& level, bool big, float side);
/// Returns the radius of a standing character `height` units tall (its body's capsule).
[[nodiscard]] float BodyRadius(float height);
/// Returns the height of an NPC of the kind `big` describes.
[[nodiscard]] float NpcHeight(bool big);

}  // namespace skewer::content
