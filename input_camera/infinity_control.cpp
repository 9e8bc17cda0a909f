/*
 * Turns pointer drags into world movement along two mapped axes and can keep the object inside an
 * area. Each update refreshes the limits from the corner transforms if they are in use, then reads
 * the pointer, moves, and clamps last, so that the clamp sees the final position. Limits are
 * stored as two-component offsets from an initial position, and the movement plane decides which
 * world axes the components stand for. The drag delta is kept up to date even when the control is
 * set not to move itself.
 */
#include "input_camera/infinity_control.h"

#include <cmath>

#include <fmt/format.h>

#include "helpers/extension_methods.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"

namespace skewer {

Vec3 InfinityControl::GetVector(Axis axis) {
    switch (axis) {
        case Axis::X:
            return {1, 0, 0};
        case Axis::Y:
            return {0, 1, 0};
        case Axis::Z:
            return {0, 0, 1};
        case Axis::minusX:
            return {-1, 0, 0};
        case Axis::minusY:
            return {0, -1, 0};
        case Axis::minusZ:
            return {0, 0, -1};
        default:
            return {0, 0, 0};
    }
}

void InfinityControl::OnCreated() {
    SetInitialPosition();
}

void InfinityControl::OnDisabled() {
    // A hold does not survive a pause: the pointer travel made meanwhile must not arrive as one
    // delta when the control comes back, and a reader must not keep steering by a stale delta.
    gotMouseDown = false;
    mouseDeltaPos = Vec3(0);
}

void InfinityControl::OnUpdate() {
    if (useClampTransforms) {
        // The corner transforms give world coordinates, while the limits are added to initialPos;
        // without the zero the area would be shifted by the starting position.
        initialPos = Vec3(0);
        UpdateMinMaxClampVectors();
    }
    HandleInput();
}

void InfinityControl::HandleInput() {
    if (ignoreInput) return;
    const Vec2 pointer = Input::pointerPosition();
    const Vec3 p(pointer.x, pointer.y, 0);
    if (Input::GetPointerDown()) {
        gotMouseDown = true;
        // Starting from the press point makes the first delta zero, so the object does not jump.
        prevMouseDownPos = p;
    }
    if (gotMouseDown && Input::GetPointer()) {
        // Both axes are divided by the width, so equal travel gives equal deltas: 108 pixels on a
        // 1080-wide screen is 0.1 either way.
        mouseDeltaPos = (p - prevMouseDownPos) / static_cast<float>(Screen::width());
        if (!dontMove) {
            const Vec3 move = GetVector(mouseXMappingAxis) * mouseDeltaPos.x +
                              GetVector(mouseYMappingAxis) * mouseDeltaPos.y;
            transform().SetPosition(transform().position() + sensitivity * move);
        }
        prevMouseDownPos = p;
    }
    // A release followed by a new press in the same frame leaves the new hold steering.
    if (Input::GetPointerUp() && !Input::GetPointerDownLast()) {
        gotMouseDown = false;
        mouseDeltaPos = Vec3(0);
    }
    // Runs without a drag too, so a position set elsewhere is also brought into the area.
    if (clampInArea) {
        transform().SetPosition(ExtensionMethods::ClampPosition(
            transform().position(), worldMinClampVec(), worldMaxClampVec()));
    }
}

// Axes outside the movement plane return the current position, so the clamp leaves them alone. The
// single-axis planes take m.x: for Plane::Z with initialPos.z 5 and m.x -2 the limit is z = 3.
Vec3 InfinityControl::WorldClampVec(Vec2 m) const {
    const Vec3 p = transform().position();
    const Vec3& i = initialPos;
    switch (movementPlane) {
        case Plane::X:
            return {i.x + m.x, p.y, p.z};
        case Plane::Y:
            return {p.x, i.y + m.x, p.z};
        case Plane::Z:
            return {p.x, p.y, i.z + m.x};
        case Plane::XY:
            return {i.x + m.x, i.y + m.y, p.z};
        case Plane::XZ:
            return {i.x + m.x, p.y, i.z + m.y};
        case Plane::YZ:
            return {p.x, i.y + m.x, i.z + m.y};
    }
    return p;
}

// Both corner transforms must be set. For YZ the stored x is a world y and the stored y a world z,
// the order in which WorldClampVec reads them.
void InfinityControl::UpdateMinMaxClampVectors() {
    const Vec3 b = bottomLeft->position();
    const Vec3 t = topRight->position();
    switch (movementPlane) {
        case Plane::X:
            minClampVector = {b.x, 0};
            maxClampVector = {t.x, 0};
            break;
        case Plane::Y:
            minClampVector = {b.y, 0};
            maxClampVector = {t.y, 0};
            break;
        case Plane::Z:
            minClampVector = {b.z, 0};
            maxClampVector = {t.z, 0};
            break;
        case Plane::XY:
            minClampVector = {b.x, b.y};
            maxClampVector = {t.x, t.y};
            break;
        case Plane::XZ:
            minClampVector = {b.x, b.z};
            maxClampVector = {t.x, t.z};
            break;
        case Plane::YZ:
            minClampVector = {b.y, b.z};
            maxClampVector = {t.y, t.z};
            break;
    }
}

void InfinityControl::SetInitialPosition() {
    initialPos = transform().position();
}

// Uses the limits as last stored; with corner transforms they are refreshed in OnUpdate, so an
// update must have run first.
Vec3 InfinityControl::GetRandomPositionInClampedArea(float reduceBoundPercent) const {
    const float r = reduceBoundPercent;
    const Vec2 mn = minClampVector;
    const Vec2 mx = maxClampVector;
    const Vec3& i = initialPos;
    const Vec3 p = transform().position();
    // Draws from the span lo..hi with the fraction r cut away, half from each side.
    auto cutSpan = [r](float lo, float hi) {
        // With lo 0, hi 10 and r 0.2, e is 1 and the draw runs from 1 to 9.
        const float e = std::abs(hi - lo) * r * 0.5f;
        return Random::Range(lo + e, hi - e);
    };
    Vec3 pos(0);
    switch (movementPlane) {
        case Plane::XZ:
            pos.x = cutSpan(i.x + mn.x, i.x + mx.x);
            pos.z = cutSpan(i.z + mn.y, i.z + mx.y);
            pos.y = p.y;
            break;
        case Plane::XY:
            pos.x = Random::Range(i.x + mn.x * r, i.x + mx.x * r);
            pos.y = Random::Range(i.y + mn.y * r, i.y + mx.y * r);
            pos.z = p.z;
            break;
        case Plane::YZ:
            pos.y = Random::Range(i.y + mn.x * r, i.y + mx.x * r);
            pos.z = Random::Range(i.z + mn.y * r, i.z + mx.y * r);
            pos.x = p.x;
            break;
        default:
            break;
    }
    return ExtensionMethods::ClampPosition(pos, worldMinClampVec(), worldMaxClampVec());
}

void InfinityControl::VisualiseRandomPos() const {
    const Vec3 p = GetRandomPositionInClampedArea(randomPosReductionVal);
    Log::Debug(fmt::format("Random area position ({}, {}, {})", p.x, p.y, p.z));
}

}  // namespace skewer
