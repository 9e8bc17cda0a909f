#pragma once
// Rotator: spins its object at constant angular speeds about its own axes, optionally from a
// random starting angle on each spinning axis.
//
// Rigid-body mode (`rigidBodyRotation`) turns the first rigid body on the object or below it in
// each physics step instead (through its move-rotation request); without any body it does nothing
// and looks again on the next step.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"

namespace skewer {

class Rotator : public ComponentOf<Rotator> {
  public:
    Vec3 rotation{0};                      ///< degrees per second about own x, y and z
    bool rigidBodyRotation = false;        ///< turn in the physics step through a rigid body
    bool startWithRandomRotation = false;  ///< random start angle on each spinning axis

    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

  private:
    Ref<Rigidbody> rb;  // found on first need, then reused
};

}  // namespace skewer
