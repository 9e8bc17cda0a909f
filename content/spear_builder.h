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

/// Calming of the bodies on the spear (PhysicsWorld::SetCarriedCalming): from a second after a
/// body is fixed, its swing relative to the spear fades by 63 % a second while the hero runs
/// steadily, so that it soon comes to rest on the spear and costs little. Off as the game
/// ships: it changes how a loaded spear looks (the limbs stop swinging after a few seconds
/// instead of a minute, and the thrown bodies start their flight from rest).
inline constexpr bool kCalmCarriedBodies = false;
inline constexpr float kCarriedCalming = 1;       // 1/s
inline constexpr float kCarriedCalmingAfter = 1;  // seconds after the body is fixed

/// Builds the spear under `parent`, tuned by the level, ignoring the hero's own ragdoll.
Spear& BuildSpear(SceneObject& parent, const LevelDesc& level, const GameKit& kit,
                  RagdollActivator& heroRagdoll);

}  // namespace skewer::content
