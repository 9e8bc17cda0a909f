/*
 * Turns the pointer state into tap and drag flags through one branch per frame: a press resets the
 * gesture, a held frame measures it, a release judges it, and an idle frame clears both flags. The
 * previous pointer position carries over between frames.
 */
#include "input_camera/input_hub.h"

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"

namespace skewer {

void InputHub::OnCreated() {
    if (InputHub* existing = i.get(); existing && existing != this) {
        Destroy(object());
        return;
    }
    i = this;
}

void InputHub::OnDestroyed() {
    // Only the registered hub owns the flags; a removed duplicate leaves them alone.
    if (i.get() != this) return;
    GotTap = false;
    GotDrag = false;
}

void InputHub::OnUpdate() {
    const Vec2 pointer = Input::pointerPosition();
    const Vec3 p(pointer.x, pointer.y, 0);
    const float w = static_cast<float>(Screen::width());
    if (Input::GetPointerDown()) {
        Press(p);
        // A click shorter than one frame: the release came after the press, at the same point.
        if (Input::GetPointerUp() && !Input::GetPointerDownLast()) Release(p, w);
    } else if (Input::GetPointer()) {
        currentMousePos = p;
        // The cancel flag latches until the next press, so dragging out and back is no tap; with
        // the default limit and a screen 1000 pixels wide, that happens at 50 pixels.
        if (glm::length(p - mouseDownPos) / w >= swipeDeltaMagnitude) {
            GotTap = false;
            tapCancelled = true;
        }
        GotDrag = glm::length(currentMousePos - prevMousePos) / w >= dragDeltaMagnitude;
    } else if (Input::GetPointerUp()) {
        Release(p, w);
    } else {
        GotTap = false;
        GotDrag = false;
    }
    // Stored after every branch, so the first held frame measures its step from the press point.
    prevMousePos = p;
}

void InputHub::Press(Vec3 p) {
    mouseDownPos = p;
    currentMousePos = p;
    GotTap = false;
    tapCancelled = false;
    GotDrag = false;
}

void InputHub::Release(Vec3 p, float screenWidth) {
    mouseUpPos = p;
    currentMousePos = p;
    if (!tapCancelled && glm::length(mouseDownPos - mouseUpPos) / screenWidth < swipeDeltaMagnitude)
        GotTap = true;
    GotDrag = false;
}

}  // namespace skewer
