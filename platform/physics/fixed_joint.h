#pragma once
// FixedJoint: holds its body rigidly in the pose relative to `connectedBody` (or to the world)
// that the two have when the joint is made.

#include "platform/physics/joint.h"

namespace skewer {

class FixedJoint : public ComponentOf<FixedJoint, Joint> {};

}  // namespace skewer
