#pragma once
// Rotator: spins its object at constant angular speeds about its own axes, optionally from a
// random starting angle on each spinning axis.
//
// Rigid-body mode (`rigidBodyRotation`) hands the turn to the physics step instead; until the
// physics layer provides rigid bodies it leaves the object alone (the per-frame turn never runs
// in that mode).

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

class Rotator : public ComponentOf<Rotator> {
  public:
    Vec3 rotation{0};                      ///< degrees per second about own x, y and z
    bool rigidBodyRotation = false;        ///< turn in the physics step through a rigid body
    bool startWithRandomRotation = false;  ///< random start angle on each spinning axis

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace skewer
