#pragma once
// RagdollJoint: a ball joint with a cone limit, for the bones of a ragdoll. The joint sits at
// `anchor` in its object's local space; its body may twist about `axis` by up to `twistLimit`
// degrees each way and swing the axis away from its rest direction by up to `swingLimit1`
// degrees about `swingAxis` and `swingLimit2` degrees about the third axis (axis x swingAxis).
// Axes are in the object's local space; the rest pose is the pose when the joint is made.

#include "platform/core/math.h"
#include "platform/physics/joint.h"

namespace skewer {

class RagdollJoint : public ComponentOf<RagdollJoint, Joint> {
  public:
    Vec3 anchor{0};           ///< local units
    Vec3 axis{1, 0, 0};       ///< twist axis, local
    Vec3 swingAxis{0, 1, 0};  ///< local; made perpendicular to `axis`
    float twistLimit = 20;    ///< degrees each way
    float swingLimit1 = 40;   ///< degrees, about swingAxis
    float swingLimit2 = 40;   ///< degrees, about axis x swingAxis
};

}  // namespace skewer
