#pragma once
// The hero's spear: a long wooden rod with a steel head, held along its local +x axis (the tip
// at +x). The head carries the trigger volume that skewers enemies; the bodies taken are placed
// from just behind the head back towards the hand.
//
//   Spear (Spear, kinematic Rigidbody, CameraOffsetData for the thrown-spear camera)
//     Rod (spearRodTransform; its scale grows with every body)
//       RodModel (spearRodModel)
//     Head (spearHeadModel: cone, trigger capsule)
//     Start (startTransform: its right axis points from the tip back along the rod)

#include "content/game_kit.h"
#include "content/level_desc.h"

namespace skewer {
class Spear;
class RagdollActivator;
}  // namespace skewer

namespace skewer::content {

/// Spear length from the grip to the tip, and the room for bodies along it, in units.
inline constexpr float kSpearReach = 3.2f;

/// Builds the spear under `parent`, tuned by the level, ignoring the hero's own ragdoll.
Spear& BuildSpear(SceneObject& parent, const LevelDesc& level, const GameKit& kit,
                  RagdollActivator& heroRagdoll);

}  // namespace skewer::content
