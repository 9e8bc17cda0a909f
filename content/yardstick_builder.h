#pragma once
// The row of distance markers at the end of the path: a Yardstick whose direct children are the
// markers, in row order, each a coloured band across the platform with a gate of two posts and
// a sign showing its number as pips; and the burst of confetti copied onto the marker the thrown
// spear reaches.

#include <vector>

#include "content/game_kit.h"

namespace skewer {
class Yardstick;
}

namespace skewer::content {

/// Builds the marker row under `parent` at the given world positions (at least one).
Yardstick& BuildYardstick(SceneObject& parent, const std::vector<Vec3>& markers,
                          const GameKit& kit);

}  // namespace skewer::content
