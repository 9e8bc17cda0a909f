#pragma once
// InfinityControl: turns a finger drag into a per-frame movement delta and, unless `dontMove`,
// moves its own object by it along chosen world axes, optionally kept inside a rectangle.
//
// Use:
//   auto& drag = object.AddComponent<InfinityControl>();
//   drag.mouseXMappingAxis = InfinityControl::Axis::X;
//   drag.clampInArea = true;
//   drag.movementPlane = InfinityControl::Plane::XZ;
//   drag.minClampVector = {-2, 0};
//   drag.maxClampVector = {2, 5};
//   float steer = drag.mouseDeltaPos.x;              // every frame
//
// `mouseDeltaPos` is the pointer movement since the previous frame divided by the screen width
// in pixels (both axes, so equal finger distances give equal values); it is zero on the frame
// of a press, while the finger rests, after the release and while the control is disabled.
// A press held while the control was disabled is not seen: nothing moves until the next press.
// When a release and a new press fall in one frame, the new hold steers from its press point.
// Without marker transforms the clamp vectors are offsets from the position at creation; with
// them they are absolute coordinates.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace skewer {

class InfinityControl : public ComponentOf<InfinityControl> {
  public:
    /// World direction that one pointer axis moves the object along.
    enum class Axis { X = 0, Y = 1, Z = 2, minusX = 3, minusY = 4, minusZ = 5, None = 6 };
    /// Which world coordinates the clamp area bounds: first and second axis of the plane.
    enum class Plane { X = 0, Y = 1, Z = 2, XY = 3, XZ = 4, YZ = 5 };

    float sensitivity = 0.55f;  ///< world units of movement per full screen width of drag
    Axis mouseXMappingAxis = Axis::X;
    Axis mouseYMappingAxis = Axis::X;
    bool dontMove = false;     ///< compute the delta but leave the object where it is
    Vec3 mouseDeltaPos{0};     ///< this frame's drag, in screen widths
    bool clampInArea = false;  ///< keep the object inside the area every frame
    Plane movementPlane = Plane::X;
    Vec2 minClampVector{0};              ///< lower bounds on the plane's first and second axis
    Vec2 maxClampVector{0};              ///< upper bounds on the plane's first and second axis
    bool useClampTransforms = false;     ///< take the area from the two markers every frame
    Ref<Transform> bottomLeft;           ///< marker of the area's lower corner
    Ref<Transform> topRight;             ///< marker of the area's upper corner
    float randomPosReductionVal = 0.5f;  ///< shrink factor for VisualiseRandomPos
    Vec3 initialPos{0};  ///< world position at creation; zero while markers are used

    /// Returns the unit world direction of `axis`; zero for None or any unknown value.
    [[nodiscard]] static Vec3 GetVector(Axis axis);

    /// Returns the area's lower corner in world space (off-plane coordinates are the object's).
    [[nodiscard]] Vec3 worldMinClampVec() const { return WorldClampVec(minClampVector); }
    /// Returns the area's upper corner in world space (off-plane coordinates are the object's).
    [[nodiscard]] Vec3 worldMaxClampVec() const { return WorldClampVec(maxClampVector); }

    /// Runs the per-frame input step: delta, move, release, clamp.
    void HandleInput();
    /// Copies the marker positions into the clamp vectors.
    void UpdateMinMaxClampVectors();
    /// Stores the object's current world position in `initialPos`.
    void SetInitialPosition();
    /// Returns a random position inside the area, shrunk by `reduceBoundPercent`.
    [[nodiscard]] Vec3 GetRandomPositionInClampedArea(float reduceBoundPercent) const;
    /// Logs a random area position (debug aid; no effect on play).
    void VisualiseRandomPos() const;

    void OnCreated() override;
    void OnDisabled() override;
    void OnUpdate() override;

  private:
    [[nodiscard]] Vec3 WorldClampVec(Vec2 m) const;

    bool ignoreInput = false;  // when set the input step does nothing; nothing sets it
    bool gotMouseDown = false;
    Vec3 prevMouseDownPos{0};
};

}  // namespace skewer
