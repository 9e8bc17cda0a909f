#pragma once
// LevelDesc: one level as its file describes it, in plain data. The level loader fills it from a
// level file (assets/levels/*.json) after checking every field; the game-scene builder turns it
// into a level object (platforms, path, player, NPCs, distance markers). Nothing here knows about
// JSON or scene objects. The defaults below are also what a level file gets for every key it
// leaves out (docs/levels.md lists them).
//
// Units: world units (metres), seconds, degrees. World space: x right, y up, z forward; the
// hero usually runs towards +z.
//
// Positions are the level's own: relative to `origin`, the level's first path point in its
// file. The loader subtracts the origin in double precision from the file's numbers before it
// rounds them to floats, so a level plays in the same small coordinates, bit for bit, wherever
// its file puts it within the checker's range (floats lose precision far from 0, and physics
// amplifies the smallest difference into another game).

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace skewer::content {

/// A box on the "Platform" layer that characters stand on and struck bodies land on.
struct PlatformDesc {
    Vec3 center{0};  ///< centre of the box
    Vec3 size{1};    ///< full size along x, y, z; the top face is at center.y + size.y / 2
};

/// One enemy standing on a platform until the hero comes within its detection radius.
struct NpcDesc {
    Vec3 position{0};    ///< feet, world position
    float facing = 180;  ///< turn about y in degrees; 0 faces +z, 180 faces -z (towards the hero)
    bool big = false;    ///< big: meet it with the shield; ordinary: skewer it with the spear
    std::optional<float> detectionRadius;  ///< units; absent: the NPC's default (7)
    std::optional<float> runningSpeed;     ///< units per second; absent: the default (4)
};

/// Where the follow camera sits relative to a target and where it looks.
struct CameraOffsetDesc {
    Vec3 offset{0, 6, -8};     ///< camera position relative to the target
    Vec3 lookOffset{0, 1, 0};  ///< shift of the point looked at
};

struct LevelDesc {
    std::string file;  ///< file name the level came from (for messages)
    /// Where the level sits in its file's coordinates (its first path point); every position
    /// here is relative to it.
    glm::dvec3 origin{0};

    // The path the hero runs along.
    std::vector<Vec3> pathPoints;  ///< at least two control points
    float pathSpeed = 6;           ///< units per second

    std::vector<PlatformDesc> platforms;  ///< at least one
    std::vector<NpcDesc> npcs;
    std::vector<Vec3> markers;  ///< distance markers in row order, at least one; marker k is
                                ///< the target for k bodies on the spear

    // Tuning values of the hero.
    float clampX = 2;                                 ///< steering limit either side of the path
    bool showSloMo = false;                           ///< slow motion on every skewered body
    Vec3 offsetIncreaseOnNpcCapture{0, 0.4f, -0.4f};  ///< camera offset added per body

    // Tuning values of the spear.
    float spearStartOffset = 0.6f;  ///< first body's place along the spear
    Vec3 spearIncrementInScaleOnPikcup{0.06f, 0.04f, 0.04f};  ///< rod growth per body (local scale)

    // Cameras: following the hero's run, and following the thrown spear.
    CameraOffsetDesc runCamera;
    CameraOffsetDesc throwCamera{{0, 5, -9}, {0, 0, 0}};
};

}  // namespace skewer::content
