#pragma once
// The hero: the object the path walker carries along the level's path, with everything the
// player controls.
//
//   Player (PathWalker, InfinityControl that only measures the drag, PlayerController)
//     Model (modelTransform: steering moves it sideways)
//       Hero (the humanoid, with its own ragdoll)
//       Spear, Shield, and the five pose markers beside them
//     CameraAnchor (CameraOffsetData of the run camera)

#include "content/game_kit.h"
#include "content/level_desc.h"

namespace skewer {
class PlayerController;
}

namespace skewer::content {

/// Steering gain: the model moves this many units per screen width dragged.
inline constexpr float kSteeringSensitivity = 4;

/// Builds the hero at the start of the level's path, under `parent`.
PlayerController& BuildHero(SceneObject& parent, const LevelDesc& level, const GameKit& kit);

}  // namespace skewer::content
