#pragma once
// The hero's shield: a round gold disc with a dark rim and a boss, facing its local +z, with a
// trigger box that strikes big enemies and a burst of sparks played on every strike.
//
//   Shield (Shield, kinematic Rigidbody, trigger BoxCollider)
//     Face, Rim, Boss (models)
//     Sparks (impactParticles)

#include "content/game_kit.h"

namespace skewer {
class Shield;
}

namespace skewer::content {

/// Builds the shield under `parent`.
Shield& BuildShield(SceneObject& parent, const GameKit& kit);

}  // namespace skewer::content
