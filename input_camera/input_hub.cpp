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

void InputHub::OnUpdate() {
    const Vec2 pointer = Input::pointerPosition();
    const Vec3 p(pointer.x, pointer.y, 0);
    const float w = static_cast<float>(Screen::width());
    if (Input::GetPointerDown()) {
        mouseDownPos = p;
        currentMousePos = p;
        GotTap = false;
        tapCancelled = false;
        GotDrag = false;
    } else if (Input::GetPointer()) {
        currentMousePos = p;
        if (glm::length(p - mouseDownPos) / w >= swipeDeltaMagnitude) {
            GotTap = false;
            tapCancelled = true;
        }
        GotDrag = glm::length(currentMousePos - prevMousePos) / w >= dragDeltaMagnitude;
    } else if (Input::GetPointerUp()) {
        mouseUpPos = p;
        currentMousePos = p;
        if (!tapCancelled && glm::length(mouseDownPos - mouseUpPos) / w < swipeDeltaMagnitude)
            GotTap = true;
        GotDrag = false;
    } else {
        GotTap = false;
        GotDrag = false;
    }
    prevMousePos = p;
}

}  // namespace skewer
